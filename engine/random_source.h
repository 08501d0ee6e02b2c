#pragma once
#include <functional>

namespace engine {

// The largest number a random source gives.
inline constexpr int kRandomMax = 0x7FFF;

// Draws a number from 0 to kRandomMax. The book's weighted picks and the
// "Randomize Moves" term take their numbers from here: the game passes the
// program's one generator, so every user draws from the same sequence;
// tools and tests pass their own or a fixed script.
using RandomSource = std::function<int()>;

}  // namespace engine
