#pragma once
#include <cstdint>
#include <string>

#include "engine/time_control.h"

namespace app {

// A search limit as the search-limits dialogs edit it: a page kind and up to
// two texts. Primary kinds: 0 plies, 1 seconds per move, 2 game in minutes,
// 3 moves in minutes, 4 none. Secondary kinds: 0 none, 1 game in minutes,
// 2 moves in minutes.
struct TimeControlText {
    // Texts of 20 characters or more are not taken from an edit.
    static constexpr size_t kTextLimit = 20;

    int32_t kind = 0;
    std::string first;
    std::string second;

    void FromTimeControl(const engine::TimeControl& control, bool secondary);
    // Always succeeds: values are clamped to the dialog's limits.
    void ToTimeControl(engine::TimeControl& control, bool secondary) const;
};

// A decimal number with leading blanks and a sign; no digits reads as 0, and
// values beyond what 64 bits hold saturate instead of overflowing.
int64_t ReadDecimal(const std::string& text);

}  // namespace app
