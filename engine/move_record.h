#pragma once
#include <cstdint>

#include "engine/move.h"
#include "engine/piece.h"

namespace engine {

class Board;

enum MoveKind : uint8_t {
    kNormalMove = 0,
    kCastleKing = 1,
    kCastleQueen = 2,
    kEnPassant = 3,
    kPromotion = 4,
};

// A move together with what it does on the position it was made from.
class MoveRecord : public Move {
public:
    MoveRecord() = default;
    // The board constructors and Classify are defined inline in board.h.
    MoveRecord(const Board& board, Square from, Square to, int promotion);
    MoveRecord(const Board& board, const Move& move);

    // Sets the kind (and the en-passant victim) from the position before the move.
    void Classify(const Board& board);

    void MakeNull() override;
    // "e2-e4", "d4xe5", "b7xa8=N", "o-o", "o-o-o", "(null)"; a buffer of its own.
    const char* Image() const override;

    MoveKind Kind() const { return kind_; }
    Piece MovingPiece() const { return moving_; }
    Piece CapturedPiece() const { return captured_; }

protected:
    Piece moving_ = Piece::None;
    Piece captured_ = Piece::None;
    MoveKind kind_ = kNormalMove;
};

}  // namespace engine
