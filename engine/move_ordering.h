#pragma once
#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// Full score of one root move: material won, killer, positional gain and
// check. The board is the position before the move and is left unchanged.
int ScoreRootMove(const Board& board, const Move& move);

// Reorders a generated list in place: at the root every move is scored
// (the first keeps a head start of 1000); deeper down only the first eight
// captures and the killer of the ply are scored and moved to the front.
void OrderMoves(const Board& board, Move* moves, int count, int ply);

}  // namespace engine
