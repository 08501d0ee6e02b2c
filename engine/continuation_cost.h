#pragma once
#include <cstdint>

#include "engine/board.h"
#include "engine/move.h"

namespace engine {

// What the engine's reply costs when the search that predicted the player's
// move goes on to search it, against the same reply by a fresh search.
struct ContinuationCost {
    Move predicted;  // the player's move the prediction found; null when none
    Move reply;      // the continued search's move
    int64_t fresh_nodes = 0;
    int64_t continued_nodes = 0;
};

// Runs what the game runs after its own move: a `prediction_depth`-ply
// search for the player's move in `position`, then, with that move played,
// the engine's reply at `depth` plies by the same search object, its result
// still the prediction's; and the reply again from a fresh search. Node counts
// (moves generated) are the same on every machine.
ContinuationCost MeasureContinuation(const Board& position, int prediction_depth, int depth);

}  // namespace engine
