#include "engine/move_record.h"

#include "engine/board.h"

namespace engine {

MoveRecord::MoveRecord(const Board& board, Square from, Square to, int promotion)
    : Move(from, to, promotion),
      moving_(from.IsValid() ? board.PieceAt(from) : Piece::None),
      captured_(to.IsValid() ? board.PieceAt(to) : Piece::None) {
    Classify(board);
}

MoveRecord::MoveRecord(const Board& board, const Move& move)
    : MoveRecord(board, move.From(), move.To(), move.Promotion()) {}

void MoveRecord::Classify(const Board& board) {
    kind_ = kNormalMove;
    if (!from_.IsValid() || !to_.IsValid()) return;
    const int side = board.SideToMove();
    const int type = moving_.Type();
    if (type == kPawn) {
        if (to_.RelativeRank(side) == 8) {
            kind_ = kPromotion;
        } else if (board.PieceAt(to_).IsEmpty() && to_.File() != from_.File()) {
            kind_ = kEnPassant;
            captured_ = Piece::Make(kPawn, OtherSide(side));
        }
    } else if (type == kKing) {
        const int d = to_.Value() - from_.Value();
        if (d == 2) kind_ = kCastleKing;
        if (d == -2) kind_ = kCastleQueen;
    }
}

void MoveRecord::MakeNull() {
    Move::MakeNull();
    kind_ = kNormalMove;
    moving_ = Piece::None;
    captured_ = Piece::None;
}

const char* MoveRecord::Image() const {
    static char text[16];
    if (!from_.IsValid() || !to_.IsValid()) return Move::Image();
    if (kind_ == kCastleKing) return "o-o";
    if (kind_ == kCastleQueen) return "o-o-o";
    WriteCoordinates(text, captured_.IsEmpty() ? '-' : 'x');
    return text;
}

}  // namespace engine
