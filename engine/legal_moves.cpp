/*
 * Filters generated moves by playing each on a copy of the board and testing the mover's king, and
 * matches moves from outside against the result.
 */
#include "engine/legal_moves.h"

#include "engine/move_gen.h"

namespace engine {

bool KeepsKingSafe(const Board& board, const Move& move) {
    Board scratch = board;
    scratch.DoMove(UndoableMove(board, move));
    // DoMove has passed the turn, so the king is the original board's side to move and the
    // attackers are the scratch board's.
    return scratch.AttackCount(scratch.KingSquare(board.SideToMove()), scratch.SideToMove()) == 0;
}

int GenerateLegalMoves(const Board& board, MoveList& moves) {
    MoveList pseudo;
    const int n = MoveGen(board).Generate(pseudo);
    int legal = 0;
    for (int i = 0; i < n; ++i)
        if (KeepsKingSafe(board, pseudo[i])) moves[legal++] = pseudo[i];
    return legal;
}

Move MatchLegalMove(const Board& board, const Move& move) {
    if (move.IsNull()) return Move::Null();
    MoveList moves;
    const int n = GenerateLegalMoves(board, moves);
    for (int i = 0; i < n; ++i)
        if (moves[i] == move) return moves[i];
    return Move::Null();
}

}  // namespace engine
