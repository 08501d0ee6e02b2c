/*
 * Turns a piece letter into its type; '?' gives kEmpty.
 */
#include "engine/piece.h"

namespace engine {

int PieceTypeFromLetter(char c) {
    for (int t = 0; t < 7; ++t)
        if (kPieceLetters[t] == c) return t;
    return kNoPiece;
}

}  // namespace engine
