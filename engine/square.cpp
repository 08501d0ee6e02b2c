/*
 * Turns square text into its number, checking each character before using it.
 */
#include "engine/square.h"

namespace engine {

Square SquareFromText(const char* text) {
    if (text[0] < 'a' || text[0] > 'h') return Square::None;
    if (text[1] < '1' || text[1] > '8') return Square::None;
    // For "e4" this gives 101 - 8 * 52 + 351 = 36.
    return Square(text[0] - 8 * text[1] + 351);
}

}  // namespace engine
