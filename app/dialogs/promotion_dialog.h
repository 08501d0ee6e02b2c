#pragma once
#include "engine/side.h"
#include "platform/gfx/geometry.h"

namespace plat {
class Window;
}

namespace app {

// Asks which piece a pawn reaching the last rank becomes, with the dialog
// of the mover's colour ("promotew" or "promoteb"). The piece type of the
// checked radio button; a queen when none is checked, whatever ended the
// dialog.
int AskPromotionPiece(engine::Side mover, plat::Window* parent, plat::Point face_origin);

}  // namespace app
