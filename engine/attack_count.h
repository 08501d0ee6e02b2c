#pragma once
#include <cstdint>

#include "engine/piece.h"

namespace engine {

// One side's attackers of one square, packed: pawns bits 0-1, knights 2-3,
// bishops 4-5, rooks 6-7, queens 8-10, king 11, total 12-15. An overfull
// field (only possible with promoted pieces) carries into the next one.
class AttackCount {
public:
    static constexpr uint32_t kUnit[8] = {0, 1 + 4096, 4 + 4096, 16 + 4096, 64 + 4096, 256 + 4096, 2048 + 4096, 0};
    static constexpr uint32_t kSliderBits = 0x7F0;

    constexpr AttackCount() = default;
    constexpr explicit AttackCount(uint32_t word) : word_(word) {}

    void Add(int type) { word_ += kUnit[type & 7]; }
    void Remove(int type) { word_ -= kUnit[type & 7]; }
    void Clear() { word_ = 0; }
    uint32_t Word() const { return word_; }

    int CountOf(int type) const {
        switch (type) {
        case kPawn: return word_ & 3;
        case kKnight: return (word_ >> 2) & 3;
        case kBishop: return (word_ >> 4) & 3;
        case kRook: return (word_ >> 6) & 3;
        case kQueen: return (word_ >> 8) & 7;
        case kKing: return (word_ >> 11) & 1;
        default: return 0;
        }
    }
    int Total() const { return (word_ >> 12) & 15; }

    int LeastValuable() const {
        if (word_ == 0) return 0;
        for (int t = kPawn; t <= kQueen; ++t)
            if (CountOf(t) != 0) return t;
        return kKing;
    }
    int TakeLeastValuable() {
        const int t = LeastValuable();
        if (t != 0) Remove(t);
        return t;
    }

    bool operator==(const AttackCount&) const = default;

private:
    uint32_t word_ = 0;
};

}  // namespace engine
