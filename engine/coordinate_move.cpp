#include "engine/coordinate_move.h"

#include <cctype>
#include <cstring>

#include "engine/piece.h"

namespace engine {
namespace {

// True when text is exactly castle, or castle followed by one check or mate mark.
bool IsCastlingText(const char* text, const char* castle) {
    const size_t n = std::strlen(castle);
    if (std::strncmp(text, castle, n) != 0) return false;
    const char* rest = text + n;
    if (*rest == '+' || *rest == '#') ++rest;
    return *rest == '\0';
}

}  // namespace

Move ParseCoordinateMove(const char* text, Side side) {
    const int king = side == kWhite ? 60 : 4;
    // Whole texts only: "O-O-Q" or "O-O-X" is no king-side castling.
    if (IsCastlingText(text, "O-O-O")) return Move(king, king - 2);
    if (IsCastlingText(text, "O-O")) return Move(king, king + 2);

    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
    const Square from = SquareFromText(text);
    if (from.IsNone()) return Move::Null();  // before stepping over characters that may not exist
    text += 2;
    if (*text == '-' || *text == 'x') ++text;
    const Square to = SquareFromText(text);
    if (to.IsNone()) return Move::Null();
    text += 2;
    int promotion = kNoPromotion;
    if (*text == '=') {
        switch (text[1]) {
        case 'N': promotion = kKnight; break;
        case 'B': promotion = kBishop; break;
        case 'R': promotion = kRook; break;
        case 'Q': promotion = kQueen; break;
        default: return Move::Null();
        }
    }
    return Move(from, to, promotion);
}

}  // namespace engine
