#include "move_list_on_screen.h"

#include "game_driver.h"

namespace e2e {

namespace {

const plat::Rect kMoveList{659, 237, 798, 421};
constexpr int kRowHeight = 17;
constexpr int kTextHeight = 16;
// The text's columns: the move numbers and the glyphs, not the frame.
constexpr int kTextLeft = 20, kTextRight = 120;
constexpr int kTopMargin = 5;
// A mean difference per channel this large is text, not the list's noise.
constexpr double kTextShown = 2.0;

}  // namespace

plat::Rect MoveListOnScreen::Rows(int first, int count) const {
    const int top = kMoveList.top + kTopMargin + first * kRowHeight;
    return face_.ToScreen(plat::Rect{kMoveList.left + kTextLeft, top, kMoveList.left + kTextRight,
                                     top + (count - 1) * kRowHeight + kTextHeight});
}

int MoveListOnScreen::Listed(const plat::Surface& shot, int rows) const {
    int listed = 0;
    for (int i = 0; i < rows; ++i) listed += Difference(empty_, shot, Rows(i, 1)) > kTextShown;
    return listed;
}

}  // namespace e2e
