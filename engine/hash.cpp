#include "engine/hash.h"

namespace engine {

namespace {

// A fixed table from a fixed seed (splitmix64). The books are built from the
// same table at build time, so they change together.
constexpr HashKeyTable BuildKeys() {
    HashKeyTable t{};
    uint64_t state = 0x51A7E5C0FFEE1234ull;
    for (auto& row : t)
        for (auto& key : row) {
            uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            key = static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
        }
    return t;
}

}  // namespace

constinit const HashKeyTable kHashKeys = BuildKeys();

uint32_t ComputeHash(const Board& board) {
    uint32_t h = 0;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 16; ++slot) {
            const Square sq = board.PieceListSlot(side, slot);
            if (sq.IsValid()) h ^= kHashKeys[sq.Value()][board.PieceAt(sq).Code()];
        }
    return board.SideToMove() == kWhite ? (h & ~1u) : (h | 1u);
}

}  // namespace engine
