#pragma once

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// 1 when playing the move (one the generator produced) leaves the mover's
// king unattacked.
bool KeepsKingSafe(const Board& board, const Move& move);

// The fully legal moves of the side to move, in generation order.
int GenerateLegalMoves(const Board& board, MoveList& moves);

// The legal move equal to `move` (promotion included; 0 and 7 both mean
// none), or the null move. Every move that comes from outside the engine
// (text, network, dialogs) goes through this before it is played.
Move MatchLegalMove(const Board& board, const Move& move);

}  // namespace engine
