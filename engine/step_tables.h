#pragma once
#include <cstdint>

namespace engine {

// Fixed step tables; a list shorter than its room ends with kEndOfList.
// Their order decides the order of generated moves.
inline constexpr uint8_t kEndOfList = 255;

struct StepTables {
    uint8_t knight[64][9];         // steps -15, +15, -17, +17, -6, +6, +10, -10
    uint8_t king[64][9];           // steps -7, -9, +9, +7, -8, +8, +1, -1
    uint8_t diagonal[64][4][8];    // rays -7, -9, +9, +7, nearest first
    uint8_t orthogonal[64][4][8];  // rays -8, +8, +1, -1, nearest first
    // The same rays as sets of squares (bit n for square n), so the first
    // occupied square of a ray is one bit scan of the occupied squares.
    uint64_t diagonal_mask[64][4];
    uint64_t orthogonal_mask[64][4];
    uint64_t diagonal_lines[64];  // the four rays together
    uint64_t orthogonal_lines[64];
    uint8_t diagonal_length[64][4];  // squares on each ray
    uint8_t orthogonal_length[64][4];
    uint8_t distance[64][64];  // king steps between two squares
    // Attacks as sets of squares, for the table's move-by-move upkeep.
    // [kind][side][square]: kinds pawn, knight, king, then none (empty).
    uint64_t leaper_attacks[4][2][64];
    // Rays 0-3 are the diagonal rays, 4-7 the orthogonal ones, each in the
    // order above. A ray of square 0 or 63 that runs off the board is empty,
    // which lets a bit scan with a sentinel stand in for "no piece".
    uint64_t rays[64][8];
    uint8_t ray_towards[64][64];  // the ray of the first square holding the second, or kNoRay
    // Lines through a square holding at most one square per rank, the
    // square itself left out: file, the -7/+7 diagonal, the -9/+9 one.
    uint64_t file_line[64];
    uint64_t diagonal_line[64];
    uint64_t antidiagonal_line[64];
    // Squares a rook on file f attacks along its rank, by the occupancy of
    // the six inner squares of the rank (bit n for file n + 1).
    uint8_t rank_attacks[8][64];
};

inline constexpr int kNoRay = 8;
// The ray of `rays` running the other way.
inline constexpr int kOppositeRays[8] = {3, 2, 1, 0, 5, 4, 7, 6};
// Kind of leaper_attacks for each piece type: sliders and empty get none.
inline constexpr int kLeaperKind[8] = {3, 0, 1, 3, 3, 3, 2, 3};
// Rays whose squares lie below their start end at their highest bit.
inline constexpr bool kRayDown[8] = {true, true, false, false, true, false, false, true};

extern const StepTables kSteps;

inline constexpr int kDiagonalStep[4] = {-7, -9, 9, 7};
// Rays towards lower square numbers end at their highest bit.
inline constexpr bool kDiagonalDown[4] = {true, true, false, false};
inline constexpr bool kOrthogonalDown[4] = {true, false, false, true};
inline constexpr int kOrthogonalStep[4] = {-8, 8, 1, -1};
inline constexpr int kOppositeRay[4] = {1, 0, 3, 2};       // orthogonal
inline constexpr int kOppositeDiagonal[4] = {3, 2, 1, 0};  // diagonal

}  // namespace engine
