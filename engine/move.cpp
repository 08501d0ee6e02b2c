/*
 * Supplies the shared null move and writes a move's squares and promotion as text.
 */
#include "engine/move.h"

#include "engine/piece.h"

namespace engine {

const Move& Move::Null() {
    static const Move null_move;
    return null_move;
}

void Move::MakeNull() {
    from_ = Square::None;
    to_ = Square::None;
}

// The longest text, such as e7-e8=Q, has seven characters and a terminator, which fills the eight
// bytes asked of out.
void Move::WriteCoordinates(char* out, char separator) const {
    int n = 0;
    out[n++] = from_.FileLetter();
    out[n++] = from_.RankDigit();
    out[n++] = separator;
    out[n++] = to_.FileLetter();
    out[n++] = to_.RankDigit();
    if (IsPromotion()) {
        out[n++] = '=';
        out[n++] = PieceLetter(promotion_);
    }
    out[n] = '\0';
}

const char* Move::Image() const {
    static char text[16];
    // Tested first because a null move's squares have no file or rank to print.
    if (!from_.IsValid() || !to_.IsValid()) return "(null)";
    WriteCoordinates(text, '-');
    return text;
}

}  // namespace engine
