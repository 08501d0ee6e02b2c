#pragma once

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// Room of the swap list: more than the longest capture sequence on one
// square (every piece of both sides).
inline constexpr int kSwapListSize = 32;

// Static exchange evaluation: the material balance, in piece values, of the
// capture sequence the move starts on its target square, for the mover.
// Asked about ordinary captures whose moving piece attacks the square.
int ExchangeValue(const Board& board, const Move& move);

}  // namespace engine
