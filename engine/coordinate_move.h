#pragma once

#include "engine/move.h"
#include "engine/side.h"

namespace engine {

// Reads "e2-e4", "e2e4", "d4xe5", "e7-e8=Q", "O-O" or "O-O-O" (the castling
// texts whole, with at most a check or mate mark after them) for the side;
// the null move when the text names no move. No position is consulted:
// callers match the result against the legal moves before playing it.
Move ParseCoordinateMove(const char* text, Side side);

}  // namespace engine
