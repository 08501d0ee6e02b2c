#pragma once
#include "app/document/clock_model.h"
#include "engine/options.h"
#include "engine/side.h"
#include "engine/time_control_state.h"

namespace app {

// Each side's progress through its time control, and the game clock that
// charges and shows it.
class TimeControls {
public:
    // Both sides start the primary control afresh.
    void Reset(const engine::Options& options);
    // The clock's budget for a side from its control: counting up, or down
    // from the control's minutes and the time carried from earlier periods.
    void SetClockBudget(engine::Side side);
    // After mover's move (history_count positions played): a Tournament
    // period that is complete gives way to the next, and the clock passes
    // to the side now to move. Nothing once a flag has fallen.
    void MoveMade(engine::Side mover, engine::Side to_move, int history_count, const engine::Options& options);

    engine::TimeControlState time_state[2];  // 0 Black, 1 White
    ClockModel clock_model;
};

}  // namespace app
