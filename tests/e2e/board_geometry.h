#pragma once
#include <map>

#include "platform/gfx/geometry.h"

namespace e2e {

// Where the game's board view draws each square's centre, in face
// coordinates, for the four ways of showing the board; taken from a board
// view made here with the game's skins, as the game in the build has them.
struct BoardGeometry {
    BoardGeometry();
    bool Empty() const { return centres[0][0].empty(); }

    std::map<int, plat::Point> centres[2][2];  // [flat][turned] by square
};

}  // namespace e2e
