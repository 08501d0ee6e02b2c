/*
 * Keeps each side's clock budget in step with its time control. Reset gives both sides the primary
 * control and a budget from it. After that, MoveMade counts the mover's moves, renews that side's
 * budget when a period is full, and only then hands the clock to the other side.
 */
#include "app/document/time_controls.h"

namespace app {

namespace {
constexpr int kSecondsPerMinute = 60;
// A Tournament control has a primary and a secondary period.
constexpr int kPeriods = 2;
}  // namespace

void TimeControls::Reset(const engine::Options& options) {
    for (engine::TimeControlState& state : time_state) {
        state = engine::TimeControlState{};
        state.control = options.GetTimeControl(engine::kPrimaryControl);
    }
    SetClockBudget(engine::kWhite);
    SetClockBudget(engine::kBlack);
}

void TimeControls::SetClockBudget(engine::Side side) {
    const engine::TimeControlState& state = time_state[side];
    switch (state.control.type) {
    case engine::TimeControlType::Ply:
    case engine::TimeControlType::Time: clock_model.SetCountUp(side); break;
    case engine::TimeControlType::Game:
    case engine::TimeControlType::Tournament:
        clock_model.SetLimit(int64_t{state.control.minutes} * kSecondsPerMinute + state.carried_seconds, side);
        break;
    case engine::TimeControlType::None: break;
    }
}

void TimeControls::MoveMade(engine::Side mover, engine::Side to_move, int history_count,
                            const engine::Options& options) {
    if (clock_model.HasFired()) return;
    engine::TimeControlState& st = time_state[mover];
    if (st.control.type == engine::TimeControlType::Tournament) {
        // Two successive counts share a move number. With start_move 0 and a control of 40 moves,
        // counts 79 and 80 both give 39 - 0 + 1 = 40.
        const int n = (history_count - 1) / 2 - st.start_move + 1;
        if (n == st.control.value) {
            // Read before SetClockBudget replaces the limit. That limit already includes time
            // carried earlier, so this assigns rather than adds.
            st.carried_seconds = static_cast<int32_t>(clock_model.GetLimit(mover) - clock_model.GetUsed(mover));
            const int period = st.period + 1;
            // Past the second period, or when none is set for it, the current control repeats.
            if (period < kPeriods && options.GetTimeControl(period).type != engine::TimeControlType::None) {
                st.control = options.GetTimeControl(period);
            }
            st.start_move = (history_count - 1) / 2 + 1;
            st.period = period;
            SetClockBudget(mover);
        }
    }
    clock_model.SwitchTo(to_move);
}

}  // namespace app
