#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/move.h"
#include "engine/move_record.h"

namespace net {

// The move payload: the 16-byte move image plus the extra zero byte.
inline constexpr int kMoveBlockBytes = 17;
// What a receiver reads: squares at 4 and 5, promotion at 8 to 11.
inline constexpr int kMoveBlockNeeded = 12;

// Built field by field; the bytes that carry no meaning are zero.
std::array<uint8_t, kMoveBlockBytes> PackMoveBlock(const engine::MoveRecord& move);

// Squares and promotion of a received block when they are in range; the
// rest of the block is never trusted (the move is rebuilt from the board).
std::optional<engine::Move> ReadMoveBlock(std::span<const uint8_t> block);

}  // namespace net
