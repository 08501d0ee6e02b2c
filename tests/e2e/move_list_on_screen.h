#pragma once
#include "face_on_screen.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace e2e {

// The face's move list as the screen shows it: a row holds a move when it
// differs from the same row of a capture taken while the list was empty.
// One row per move, from the top.
class MoveListOnScreen {
public:
    MoveListOnScreen(const FaceOnScreen& face, plat::Surface empty) : face_(face), empty_(std::move(empty)) {}

    // Moves shown in the first `rows` rows.
    int Listed(const plat::Surface& shot, int rows = kRowsLooked) const;
    // The screen pixels of the move text in rows [first, first + count).
    plat::Rect Rows(int first, int count) const;

    static constexpr int kRowsLooked = 10;

private:
    FaceOnScreen face_;
    plat::Surface empty_;
};

}  // namespace e2e
