#pragma once
#include <cstdint>

#include "engine/board.h"

namespace engine {

// Leaf count of the move tree to `depth`, by the engine's own generation,
// move making and king test: a move that leaves the mover's king attacked
// is skipped. The board is restored on return.
uint64_t Perft(Board& board, int depth);

}  // namespace engine
