#pragma once
#include <cstdint>

#include "engine/piece.h"

namespace engine {

// One side's material: summed piece values (king included) and the number
// of pieces per type packed three bits per type. Eight pawns carry into the
// knight field; readers only ask questions the carry cannot change.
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
    int CountOf(int type) const {
        switch (type) {
        case kPawn: case kKnight: case kBishop: case kRook: case kQueen:
            return (counts >> (3 * (type - 1))) & 7;
        case kKing:
            return (counts >> 15) & 1;
        default:
            return 0;
        }
    }
    bool operator==(const MaterialCount&) const = default;
};

}  // namespace engine
