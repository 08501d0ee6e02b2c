/*
 * Works out the move and attack tables at compile time. For each square, Build first makes the
 * jump lists and rays, then derives the sets, lines and ray lookups from them, so the steps inside
 * that loop must keep their order. The rank attacks need no earlier table and are filled last.
 */
#include "engine/step_tables.h"

#include <bit>

namespace engine {

namespace {

constexpr int FileOf(int sq) { return sq % 8; }
constexpr int Distance(int a, int b) { return FileOf(a) > FileOf(b) ? FileOf(a) - FileOf(b) : FileOf(b) - FileOf(a); }

// Eight steps at most go into nine places, so the list always ends with kEndOfList.
constexpr void FillJumps(uint8_t (&out)[9], int sq, const int (&steps)[8], int max_file_distance) {
    int n = 0;
    for (int step : steps) {
        const int t = sq + step;
        // The file distance rejects steps that wrap round the board: a knight on 15 stepping -15
        // lands on 0, seven files away.
        if (t >= 0 && t < 64 && Distance(sq, t) <= max_file_distance) out[n++] = static_cast<uint8_t>(t);
    }
    for (; n < 9; ++n) out[n] = kEndOfList;
}

constexpr void FillRay(uint8_t (&out)[8], uint64_t& mask, int sq, int step) {
    int n = 0;
    mask = 0;
    // The file check is against the previous square, not the start, since a ray may cross seven
    // files. From 7, step +1 gives 8, seven files off, and the ray ends.
    for (int from = sq, t = sq + step; t >= 0 && t < 64 && Distance(from, t) <= 1; from = t, t += step) {
        out[n++] = static_cast<uint8_t>(t);
        mask |= uint64_t{1} << t;
    }
    for (; n < 8; ++n) out[n] = kEndOfList;
}

constexpr StepTables Build() {
    constexpr int kKnightSteps[8] = {-15, 15, -17, 17, -6, 6, 10, -10};
    constexpr int kKingSteps[8] = {-7, -9, 9, 7, -8, 8, 1, -1};
    // Zeroed first: the sets are built with |=, and the fourth leaper kind is never written, so it
    // stays empty.
    StepTables t{};
    for (int sq = 0; sq < 64; ++sq) {
        FillJumps(t.knight[sq], sq, kKnightSteps, 2);
        FillJumps(t.king[sq], sq, kKingSteps, 1);
        for (int r = 0; r < 4; ++r) {
            FillRay(t.diagonal[sq][r], t.diagonal_mask[sq][r], sq, kDiagonalStep[r]);
            FillRay(t.orthogonal[sq][r], t.orthogonal_mask[sq][r], sq, kOrthogonalStep[r]);
            t.diagonal_lines[sq] |= t.diagonal_mask[sq][r];
            t.orthogonal_lines[sq] |= t.orthogonal_mask[sq][r];
            t.diagonal_length[sq][r] = static_cast<uint8_t>(std::popcount(t.diagonal_mask[sq][r]));
            t.orthogonal_length[sq][r] = static_cast<uint8_t>(std::popcount(t.orthogonal_mask[sq][r]));
        }
        for (int r = 0; r < 4; ++r) {
            t.rays[sq][r] = t.diagonal_mask[sq][r];
            t.rays[sq][4 + r] = t.orthogonal_mask[sq][r];
        }
        for (int side = 0; side < 2; ++side) {
            for (const uint8_t* k = t.knight[sq]; *k != kEndOfList; ++k)
                t.leaper_attacks[1][side][sq] |= uint64_t{1} << *k;
            for (const uint8_t* k = t.king[sq]; *k != kEndOfList; ++k)
                t.leaper_attacks[2][side][sq] |= uint64_t{1} << *k;
        }
        // White pawns advance towards square 0.
        if (sq >= 8 && FileOf(sq) != 0) t.leaper_attacks[0][1][sq] |= uint64_t{1} << (sq - 9);
        if (sq >= 8 && FileOf(sq) != 7) t.leaper_attacks[0][1][sq] |= uint64_t{1} << (sq - 7);
        if (sq < 56 && FileOf(sq) != 0) t.leaper_attacks[0][0][sq] |= uint64_t{1} << (sq + 7);
        if (sq < 56 && FileOf(sq) != 7) t.leaper_attacks[0][0][sq] |= uint64_t{1} << (sq + 9);
        t.file_line[sq] = t.rays[sq][4] | t.rays[sq][5];
        t.diagonal_line[sq] = t.rays[sq][0] | t.rays[sq][3];
        t.antidiagonal_line[sq] = t.rays[sq][1] | t.rays[sq][2];
        for (int other = 0; other < 64; ++other) {
            // Rays from one square share no squares, so at most one matches; the square itself and
            // those off its lines keep kNoRay.
            t.ray_towards[sq][other] = kNoRay;
            for (int r = 0; r < 8; ++r)
                if (t.rays[sq][r] >> other & 1) t.ray_towards[sq][other] = static_cast<uint8_t>(r);
            const int files = Distance(sq, other);
            const int ranks = sq / 8 > other / 8 ? sq / 8 - other / 8 : other / 8 - sq / 8;
            t.distance[sq][other] = static_cast<uint8_t>(files > ranks ? files : ranks);
        }
    }
    for (int file = 0; file < 8; ++file)
        for (int inner = 0; inner < 64; ++inner) {
            // The end files are left out because a ray stops there whether occupied or not. File 0
            // with inner 2 gives occupied 4, so files 1 and 2 are attacked and the entry is 6.
            const int occupied = inner << 1;
            int attacks = 0;
            for (int f = file + 1; f < 8; ++f) {
                attacks |= 1 << f;
                if (occupied >> f & 1) break;
            }
            for (int f = file - 1; f >= 0; --f) {
                attacks |= 1 << f;
                if (occupied >> f & 1) break;
            }
            t.rank_attacks[file][inner] = static_cast<uint8_t>(attacks);
        }
    return t;
}

}  // namespace

// constinit insists on compile-time building, so the tables are ready before any dynamic
// initialiser could read them.
constinit const StepTables kSteps = Build();

}  // namespace engine
