/*
 * Holds the evaluation's constant tables, some written out by hand and two computed from step
 * lists. MakeCentreLines walks from each square outside the centre in four directions and records
 * where it first meets the centre, once for diagonals and once for ranks and files. The header's
 * extern declarations give these const objects external linkage, so it must stay included here.
 */
#include "engine/evaluation_tables.h"

namespace engine {

// clang-format off
const int8_t kPawnTable[64] = {
    0, 0,  0,  0,  0,  0, 0, 0,
    0, 0,  0,  0,  0,  0, 0, 0,
    0, 0,  0,  0,  0,  0, 0, 0,
    0, 0,  0,  5,  5,  0, 0, 0,
    0, 0,  4,  6,  6,  4, 0, 0,
    0, 0,  3,  4,  4,  3, 0, 0,
    0, 0, -1, -2, -2, -1, 0, 0,
    0, 0,  0,  0,  0,  0, 0, 0,
};

// Mirrors top to bottom, so a square needs no turning for Black.
const int8_t kKnightTable[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 2, 2, 2, 2, 0, 0,
    0, 2, 0, 0, 0, 0, 2, 0,
    0, 2, 0, 5, 5, 0, 2, 0,
    0, 2, 0, 5, 5, 0, 2, 0,
    0, 2, 0, 0, 0, 0, 2, 0,
    0, 0, 2, 2, 2, 2, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

const int8_t kKingCentreTable[64] = {
    0, 0, 1, 1, 1, 1, 0, 0,
    0, 1, 2, 3, 3, 2, 1, 0,
    1, 2, 6, 7, 7, 6, 2, 1,
    1, 3, 7, 9, 9, 7, 3, 1,
    1, 3, 7, 9, 9, 7, 3, 1,
    1, 2, 6, 7, 7, 6, 2, 1,
    0, 1, 2, 3, 3, 2, 1, 0,
    0, 0, 1, 1, 1, 1, 0, 0,
};

// The peaks of 20 lie on h8 and a1, the dark corners where such a bishop and a knight can force
// mate; a8 and h1 hold the low of -12.
const int8_t kKbnTable[64] = {
    -12, -8, -2,  3,  7, 10, 15,  20,
     -8, -6,  1,  0,  5,  9, 12,  15,
     -2,  1,  0,  0,  5,  8,  9,  10,
      3,  2,  0,  0,  0,  5,  5,   7,
      7,  5,  5,  0,  0,  0,  0,   3,
     10,  9,  8,  5,  0,  0,  1,  -2,
     15, 12,  9,  5,  2,  1, -6,  -8,
     20, 15, 10,  7,  3, -2, -8, -12,
};
// clang-format on

const int8_t kPassedPawnBonus[9] = {0, 0, 12, 13, 17, 25, 41, 73, 0};

namespace {

// file and row 0..7 with row 0 = rank 8; steps as (file, row) pairs.
constexpr CentreLines MakeCentreLines(const int (*dirs)[2]) {
    CentreLines lines{};
    for (int sq = 0; sq < 64; ++sq) {
        const int file = sq % 8;
        const int row = sq / 8;
        lines.target[sq] = kNoCentreTarget;
        lines.step[sq] = 0;
        // Centre squares skip the walk, since a diagonal from d4 would otherwise record e5 as its
        // target.
        if ((file == 3 || file == 4) && (row == 3 || row == 4)) {
            lines.target[sq] = static_cast<int8_t>(sq);
            continue;
        }
        int best_distance = 99;
        for (int d = 0; d < 4; ++d) {
            int f = file + dirs[d][0];
            int r = row + dirs[d][1];
            for (int distance = 1; f >= 0 && f < 8 && r >= 0 && r < 8; ++distance) {
                if ((f == 3 || f == 4) && (r == 3 || r == 4)) {
                    if (distance < best_distance) {
                        best_distance = distance;
                        lines.target[sq] = static_cast<int8_t>(r * 8 + f);
                        // From a1 (56) the step {1, -1} becomes -8 + 1 = -7, which leads over 49
                        // and 42 to 35, d4.
                        lines.step[sq] = static_cast<int8_t>(dirs[d][1] * 8 + dirs[d][0]);
                    }
                    // Ends the ray at the first centre square, so a1 keeps d4 and not e5 behind
                    // it.
                    break;
                }
                f += dirs[d][0];
                r += dirs[d][1];
            }
        }
    }
    return lines;
}

constexpr int kDiagonalSteps[4][2] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
constexpr int kOrthogonalSteps[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};

}  // namespace

const CentreLines kDiagonalCentreLines = MakeCentreLines(kDiagonalSteps);
const CentreLines kOrthogonalCentreLines = MakeCentreLines(kOrthogonalSteps);

}  // namespace engine
