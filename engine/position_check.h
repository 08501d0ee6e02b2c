#pragma once

#include "engine/board.h"

namespace engine {

// What makes a set-up position unplayable; the move making and generation
// rely on none of these holding.
enum class PositionProblem {
    kNone,
    kKingCount,        // each side needs exactly one king
    kTooManyPieces,    // a side has more than 16 pieces
    kPawnOnLastRank,   // a pawn on rank 1 or 8
    kOpponentInCheck,  // the side not to move is in check
};

const char* PositionProblemText(PositionProblem problem);

// Checks the squares and side to move; the board must be recomputed for the
// check test, which runs last.
PositionProblem CheckPosition(const Board& board);

// Drops castling rights whose king and rook are not on their home squares,
// so that castling never moves a piece that is not there.
void DropImpossibleCastling(Board& board);

}  // namespace engine
