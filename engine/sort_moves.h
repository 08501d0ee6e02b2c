#pragma once
#include <utility>

#include "engine/move.h"

namespace engine {

// Shell sort, highest score first: gap n/2 halved down to 1, and equal
// scores are never exchanged. The book hints and the hint ranking depend
// on this exact order among equal scores.
template <typename MoveT>
void SortMoves(MoveT* moves, int* scores, int n) {
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            for (int k = i - gap; k >= 0; k -= gap) {
                if (scores[k] >= scores[k + gap]) break;
                std::swap(moves[k], moves[k + gap]);
                std::swap(scores[k], scores[k + gap]);
            }
        }
    }
}

}  // namespace engine
