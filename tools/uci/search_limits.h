#pragma once
#include <istream>

#include "engine/side.h"
#include "engine/time_control.h"

namespace uci {

// The engine's clock runs in milliseconds here, the finest limit it can be
// given: a timed search stops at the first tick past its limit, so a limit
// of one tick under the budget ends between the budget less a millisecond
// and the budget.
inline constexpr int kUnitsPerSecond = 1000;
// Below this much time on the clock a timed search is not worth its risk.
inline constexpr long kShallowBelowMs = 1000;
inline constexpr int kShallowDepth = 3;

// The engine's limit for the words of a "go" command (depth, wtime, btime,
// winc, binc, movestogo, movetime, infinite) for the side to move.
engine::TimeControl ControlFor(std::istream& words, engine::Side side);

// The limit that spends at most budget_ms and at least budget_ms less one tick.
engine::TimeControl ControlForBudget(long budget_ms);

}  // namespace uci
