#pragma once
#include <cstdint>

#include "engine/piece.h"

namespace engine {

// One side's material: summed piece values (king included) and the number
// of pieces per type packed three bits per type.
//
// The fields are three bits wide, so a side's eighth pawn carries into the
// knight field: in the start position CountOf(kPawn) reads 0 and
// CountOf(kKnight) reads 3. The packed layout is kept (the evaluation
// compares `counts` with whole piece sets). So no caller asks here for a
// number of pawns (Board::PawnCount counts them), and knights are asked
// about only where eight pawns are already ruled out.
struct MaterialCount {
    static constexpr int32_t kIncrement[8] = {0, 1, 8, 64, 512, 4096, 32768, 0};

    int32_t value = 0;
    int32_t counts = 0;

    void Clear() { value = counts = 0; }
    void Add(int type) {
        counts += kIncrement[type & 7];
        value += PieceValue(type);
    }
    void Remove(int type) {
        counts -= kIncrement[type & 7];
        value -= PieceValue(type);
    }
    // Never ask for pawns: see above.
    int CountOf(int type) const {
        switch (type) {
        case kPawn:
        case kKnight:
        case kBishop:
        case kRook:
        case kQueen: return (counts >> (3 * (type - 1))) & 7;
        case kKing: return (counts >> 15) & 1;
        default: return 0;
        }
    }
    bool operator==(const MaterialCount&) const = default;
};

}  // namespace engine
