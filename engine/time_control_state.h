#pragma once
#include <cstdint>

#include "engine/time_control.h"

namespace engine {

// One side's progress through its search limits during a game; the game
// document advances it when a moves-in-minutes period is played out.
struct TimeControlState {
    TimeControl control;          // the limit in force for the side
    int32_t period = 0;           // 0 primary, 1 secondary, 2 after a further period
    int32_t start_move = 0;       // full-move number at which the period began
    int32_t carried_seconds = 0;  // left over from the previous period

    bool operator==(const TimeControlState&) const = default;
};

}  // namespace engine
