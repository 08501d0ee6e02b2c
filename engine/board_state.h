#pragma once
#include <cstdint>

#include "engine/attack_table.h"
#include "engine/castling_status.h"
#include "engine/material_count.h"

namespace engine {

// The fields of the position record after its squares, side and piece
// lists: what follows from the squares, plus the castling and en-passant
// history. Kept in one block so that taking a move back restores it with
// one copy; the piece lists stay out, their order follows move history.
struct BoardState {
    uint8_t king[2] = {127, 127};
    MaterialCount material[2];
    uint8_t pawns_on_file[8][2] = {};
    uint8_t rooks_on_file[8][2] = {};
    uint8_t ep[2] = {127, 127};
    CastlingStatus castling[2] = {0, 0};
    uint32_t hash = 0;
    // Bit n set when square n is occupied: lets the attack table find the
    // first piece along a ray with one bit scan, and pass over rays that
    // hold no slider at all.
    uint64_t occupied = 0;
    uint64_t diagonal_sliders = 0;    // bishops and queens of both sides
    uint64_t orthogonal_sliders = 0;  // rooks and queens of both sides
    AttackTable attacks;

    BoardState() = default;
    // Copied per move: sixteen bytes at a time, without zeroing first.
    BoardState(const BoardState& other) { CopyFrom(other); }
    BoardState& operator=(const BoardState& other) {
        CopyFrom(other);
        return *this;
    }

private:
    void CopyFrom(const BoardState& other);
};

static_assert(sizeof(BoardState) % 16 == 0 && alignof(BoardState) >= 16);

inline void BoardState::CopyFrom(const BoardState& other) {
    using Block [[gnu::vector_size(16), gnu::may_alias]] = uint32_t;
    constexpr int kBlocks = sizeof(BoardState) / 16;
    auto* to = reinterpret_cast<Block*>(this);
    const auto* from = reinterpret_cast<const Block*>(&other);
#pragma GCC unroll 64
    for (int i = 0; i < kBlocks; ++i) to[i] = from[i];
}

}  // namespace engine
