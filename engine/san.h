#pragma once

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// Room for the longest text ("Qh4xe1", "dxe8=Q") and its terminating zero.
inline constexpr int kSanSize = 7;

// Writes the move, played by the side to move, in standard algebraic
// notation without check marks. A piece is told apart from others of its
// kind that reach the same square by its file, else its rank, else both.
// The null move gives an empty text.
void MoveToSan(const Board& board, const Move& move, char (&text)[kSanSize]);

// The legal move the text names for the side to move, or the null move
// when it names none or more than one. Accepts everything MoveToSan writes,
// lower-case castling and a trailing check mark or comment.
Move SanToMove(const Board& board, Side side, const char* text);

}  // namespace engine
