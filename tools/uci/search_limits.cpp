/*
 * Turns the words of a "go" command into one engine limit. Words are read as name and number
 * pairs, then the strongest limit wins: movetime first, then the mover's clock, then depth, else
 * six plies. Only "infinite" returns at once, ignoring the rest.
 */
#include "search_limits.h"

#include <algorithm>
#include <string>

namespace uci {

engine::TimeControl ControlForBudget(long budget_ms) {
    const long ticks = budget_ms * kUnitsPerSecond / 1000;
    engine::TimeControl control;
    // Budgets of 0 or 1 ms both give limit 0, never a negative one.
    control.Set(engine::TimeControlType::Time, static_cast<int>(std::max(0L, ticks - 1)), 0);
    return control;
}

engine::TimeControl ControlFor(std::istream& words, engine::Side side) {
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, 6, 0);
    // -1 means not given, so an explicit 0 still counts as a clock.
    long time[2] = {-1, -1}, inc[2] = {0, 0};
    long movestogo = 0, movetime = -1;
    std::string word;
    while (words >> word) {
        long value = 0;
        if (word == "infinite") {
            control.Set(engine::TimeControlType::Time, 1 << 30, 0);
            return control;
        }
        if (!(words >> value)) break;
        if (word == "depth")
            control.Set(engine::TimeControlType::Ply, static_cast<int>(value), 0);
        else if (word == "wtime")
            time[engine::kWhite] = value;
        else if (word == "btime")
            time[engine::kBlack] = value;
        else if (word == "winc")
            inc[engine::kWhite] = value;
        else if (word == "binc")
            inc[engine::kBlack] = value;
        else if (word == "movestogo")
            movestogo = value;
        else if (word == "movetime")
            movetime = value;
    }
    if (movetime >= 0) return ControlForBudget(movetime);
    if (time[side] < 0) return control;
    const long remaining = time[side];
    if (remaining < kShallowBelowMs) {
        control.Set(engine::TimeControlType::Ply, kShallowDepth, 0);
        return control;
    }
    // With 60000 ms left, a 1000 ms increment and no movestogo, this is 3000 + 750 = 3750. The
    // quarter cap below binds when movestogo is 1 or 2.
    const long budget = remaining / (movestogo > 0 ? movestogo + 1 : 20) + inc[side] * 3 / 4;
    return ControlForBudget(std::min(budget, remaining / 4));
}

}  // namespace uci
