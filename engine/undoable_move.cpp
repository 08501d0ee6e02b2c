/*
 * Both constructors fill the move record and then copy the hash and each side's castling and en
 * passant values, so they must run before the board changes.
 */
#include "engine/undoable_move.h"

#include "engine/board.h"

namespace engine {

UndoableMove::UndoableMove(const Board& board, Square from, Square to, int promotion)
    : MoveRecord(board, from, to, promotion) {
    SaveFrom(board);
}

UndoableMove::UndoableMove(const Board& board, const Move& move) : MoveRecord(board, move) {
    SaveFrom(board);
}

void UndoableMove::SaveFrom(const Board& board) {
    saved_hash_ = board.HashCode();
    for (int s = 0; s < 2; ++s) {
        saved_castling_[s] = board.Castling(s);
        saved_ep_[s] = board.EpSquare(s);
    }
}

}  // namespace engine
