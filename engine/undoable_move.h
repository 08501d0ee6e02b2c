#pragma once
#include <cstdint>

#include "engine/board_state.h"
#include "engine/castling_status.h"
#include "engine/move_record.h"

namespace engine {

// A move record plus what the move destroys and the position cannot rebuild:
// what Board::UndoMove takes back.
class UndoableMove : public MoveRecord {
public:
    UndoableMove() = default;
    // Made from the position before the move; defined inline in board.h.
    UndoableMove(const Board& board, Square from, Square to, int promotion);
    UndoableMove(const Board& board, const Move& move);

    uint32_t SavedHash() const { return saved_hash_; }
    CastlingStatus SavedCastling(int side) const { return saved_castling_[side]; }
    Square SavedEpSquare(int side) const { return saved_ep_[side]; }
    // The board's fields other than squares, side and piece lists before
    // the move: taking the move back restores them with one copy instead of
    // reversing every update (the attack table's lines above all).
    const BoardState& SavedState() const { return saved_state_; }

private:
    void SaveFrom(const Board& board);

    uint32_t saved_hash_ = 0;
    CastlingStatus saved_castling_[2] = {0, 0};
    Square saved_ep_[2] = {Square(0), Square(0)};
    BoardState saved_state_;
};

}  // namespace engine
