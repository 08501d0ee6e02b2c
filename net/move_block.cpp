/*
 * Converts a move to and from the fixed byte block carried by a MSG_MOVE record. PackMoveBlock
 * fills the block from a move record, while ReadMoveBlock takes back just the two squares and the
 * promotion. Both use the same offsets, so changing one of those shifts both directions together.
 */
#include "net/move_block.h"

#include "engine/piece.h"

namespace net {
namespace {

constexpr int kFromAt = 4, kToAt = 5, kPromotionAt = 8, kMovingAt = 12, kCapturedAt = 13, kKindAt = 14;
constexpr int kSquares = 64;

bool IsPromotionType(int32_t type) {
    return type == 0 || type == engine::kKnight || type == engine::kBishop || type == engine::kRook ||
           type == engine::kQueen || type == engine::kNoPromotion;
}

}  // namespace

std::array<uint8_t, kMoveBlockBytes> PackMoveBlock(const engine::MoveRecord& move) {
    std::array<uint8_t, kMoveBlockBytes> block{};
    block[kFromAt] = static_cast<uint8_t>(move.From().Value());
    block[kToAt] = static_cast<uint8_t>(move.To().Value());
    const auto promotion = static_cast<uint32_t>(engine::NormalisedPromotion(move.Promotion()));
    for (int i = 0; i < 4; ++i) block[kPromotionAt + i] = static_cast<uint8_t>(promotion >> (8 * i));
    block[kMovingAt] = static_cast<uint8_t>(move.MovingPiece().Code());
    block[kCapturedAt] = static_cast<uint8_t>(move.CapturedPiece().IsInvalid() ? 0 : move.CapturedPiece().Code());
    block[kKindAt] = static_cast<uint8_t>(move.Kind());
    return block;
}

std::optional<engine::Move> ReadMoveBlock(std::span<const uint8_t> block) {
    if (block.size() < kMoveBlockNeeded) return std::nullopt;
    const int from = block[kFromAt], to = block[kToAt];
    int32_t promotion = 0;
    // Starts at the highest byte, so 05 01 00 00 at offsets 8 to 11 becomes 0x0105; the shift is
    // done unsigned.
    for (int i = 3; i >= 0; --i)
        promotion = static_cast<int32_t>(static_cast<uint32_t>(promotion) << 8 | block[kPromotionAt + i]);
    // Squares run from 0 to 63; the bytes are unsigned, so no lower bound is needed.
    if (from >= kSquares || to >= kSquares || !IsPromotionType(promotion)) return std::nullopt;
    return engine::Move(from, to, promotion);
}

}  // namespace net
