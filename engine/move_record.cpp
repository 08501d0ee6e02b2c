/*
 * Extends the null move and the move text with the piece, capture and castling data of a record.
 */
#include "engine/move_record.h"

namespace engine {

void MoveRecord::MakeNull() {
    Move::MakeNull();
    // Cleared as well, so a nulled record does not keep an old capture or castling kind.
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
