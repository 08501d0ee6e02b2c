// On a 1920 x 1080 screen the game shows its face enlarged 1.8 times; real
// drags in screen pixels, grabbing and dropping off the squares' centres,
// play exactly the moves they point at.
#include <gtest/gtest.h>

#include <optional>

#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "game_on_own_screen.h"
#include "move_list_on_screen.h"
#include "platform/gfx/png_writer.h"
#include "screen_waits.h"

namespace {

using plat::Point;
using plat::Rect;

constexpr plat::Size kScreen{1920, 1080};
// There only to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kDeadline{60000};

// a8 = 0 ... h1 = 63.
int Sq(const char* name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

class FractionalDrag : public ::testing::Test {
protected:
    // A point inside `square`, `share` of the way from its centre to the
    // centre of `toward`: 0.5 would be their common edge.
    Point Inside(const char* square, const char* toward, double share) const {
        const Point a = centres().at(Sq(square)), b = centres().at(Sq(toward));
        return face.ToScreen(
            Point{a.x + static_cast<int>((b.x - a.x) * share), a.y + static_cast<int>((b.y - a.y) * share)});
    }
    const std::map<int, Point>& centres() const { return geometry.centres[0][0]; }  // perspective, White below
    Rect Around(const char* square) const {
        const Point c = centres().at(Sq(square));
        return face.ToScreen(Rect{c.x - 8, c.y - 10, c.x + 8, c.y + 2});
    }
    // Waits until the list shows `rows` moves; the capture then.
    std::optional<plat::Surface> WaitForListed(const e2e::MoveListOnScreen& list, int rows) const {
        return e2e::WaitForScreen(
            kScreen, [&](const plat::Surface& s) { return list.Listed(s) >= rows; }, kDeadline);
    }

    const e2e::BoardGeometry geometry;
    const e2e::FaceOnScreen face{kScreen};
};

TEST_F(FractionalDrag, DragsOffTheSquareCentresPlayTheMovesTheyPointAt) {
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    ASSERT_FALSE(face.Scale().Whole());
    const e2e::GameOnOwnScreen game(kScreen);
    if (!game.DisplayAvailable()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(e2e::ScreenSize(), kScreen);
    ASSERT_TRUE(game.Started());
    const std::optional<plat::Surface> empty = e2e::WaitForFace(face, 30000);
    ASSERT_TRUE(empty) << "the game did not show its face";
    // The face fills the screen's height: no margin above it.
    EXPECT_NE(empty->At(kScreen.width / 2, 1) & 0xFFFFFF, plat::Rgb(0, 6, 33) & 0xFFFFFF);

    // Grabbed and dropped a third of the way to the next square: a point
    // mapped back a few pixels wrong lands on that square instead.
    e2e::Drag(Inside("e2", "f2", 0.35), Inside("e4", "d4", 0.35));
    const e2e::MoveListOnScreen list(face, *empty);
    const auto answered = WaitForListed(list, 2);
    ASSERT_TRUE(answered) << "e2-e4 and the engine's answer were not listed";

    e2e::Drag(Inside("g1", "h1", 0.35), Inside("f3", "g3", 0.35));
    const auto knight_out = WaitForListed(list, 3);
    ASSERT_TRUE(knight_out) << "the knight's move was not listed";
    plat::WritePng(QV_BUILD_DIR "/gallery/e2e_fractional_nf3.png", knight_out->View());
    // The knight stands on f3, not beside it.
    EXPECT_GT(e2e::Difference(*answered, *knight_out, Around("f3")), 8.0);
    EXPECT_GT(e2e::Difference(*answered, *knight_out, Around("g1")), 8.0);
    for (const char* beside : {"e3", "g3", "h3"})
        EXPECT_LT(e2e::Difference(*answered, *knight_out, Around(beside)), 2.0) << beside;
}

}  // namespace
