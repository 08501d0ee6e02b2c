#pragma once

namespace engine {

// Search scores: from the side to move's point of view, pawn = 64.

// Beyond every score: the best score of a node before any move, and the
// bounds of the widest search window.
inline constexpr int kInfinity = 10000;
// The side to move mated at ply p scores p - kMateValue.
inline constexpr int kMateValue = 10000;
// Mating at once (the reply at ply 1 is mated): the best score there is.
inline constexpr int kBestScore = kMateValue - 1;
// A score above this announces a mate.
inline constexpr int kMateThreshold = 9900;
// A move that was illegal, or whose result is void because the search is stopping.
inline constexpr int kVoidScore = 11000;

}  // namespace engine
