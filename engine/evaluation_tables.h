#pragma once
#include <array>
#include <cstdint>

namespace engine {

// Square-indexed tables (a8 = 0 ... h1 = 63) of the evaluation.
extern const int8_t kPawnTable[64];  // White pawns; a Black pawn on q uses 63 - q
extern const int8_t kKnightTable[64];
extern const int8_t kKingCentreTable[64];
extern const int8_t kKbnTable[64];        // lone king's square, bishop on dark squares
extern const int8_t kPassedPawnBonus[9];  // by relative rank 1..8 (index 0 unused)

// The first centre square (d4, e4, d5, e5) met from a square along a line of
// one kind, and the step that leads there; a centre square is its own target
// with step 0; kNoCentreTarget when no such line reaches the centre.
inline constexpr int8_t kNoCentreTarget = -1;
struct CentreLines {
    std::array<int8_t, 64> target;
    std::array<int8_t, 64> step;
};
extern const CentreLines kDiagonalCentreLines;
extern const CentreLines kOrthogonalCentreLines;

}  // namespace engine
