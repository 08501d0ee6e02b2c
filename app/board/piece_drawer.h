#pragma once
#include <functional>

#include "engine/piece.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace app {

// Draws one piece's flat picture into a square, without shadow. The board
// view supplies it from its skin; the panels that show pieces take it so
// that they depend on nothing but the picture.
using PieceDrawer = std::function<void(plat::Canvas& canvas, engine::Piece piece, const plat::Rect& square)>;

}  // namespace app
