/*
 * Converts an engine search limit to and from the page kind and two texts that the dialogs edit.
 * On the way back, ReadDecimal turns whatever was typed into a number and a clamp fits it to the
 * dialog's limits, so ToTimeControl has no failure path. Primary kinds are the engine's type
 * values cast directly, while secondary kinds use their own numbering and go through a pair of
 * mapping functions.
 */
#include "app/document/time_control_text.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace app {
namespace {

using engine::TimeControlType;

// The dialog's limits; the settings store applies its own when read back.
struct Limits {
    int64_t low_replacement;  // what 0 (or less, for signed fields) becomes
    int64_t high;
};
// The first number is a replacement, not a lower bound: an entry of 1 ply stays 1, and only 0
// becomes 2.
constexpr Limits kPlies{2, 20};
constexpr Limits kSeconds{1, 1000};
constexpr Limits kMinutes{10, 500};
constexpr Limits kMoves{10, 200};

// As an unsigned reading: a negative entry wraps to a huge number, so it
// meets the upper limit.
int32_t ClampUnsigned(int64_t value, Limits limits) {
    if (value == 0) return static_cast<int32_t>(limits.low_replacement);
    if (value < 0 || value > limits.high) return static_cast<int32_t>(limits.high);
    return static_cast<int32_t>(value);
}

int32_t ClampSigned(int64_t value, Limits limits) {
    if (value <= 0) return static_cast<int32_t>(limits.low_replacement);
    return static_cast<int32_t>(std::min(value, limits.high));
}

TimeControlType SecondaryType(int32_t kind) {
    switch (kind) {
    case 1: return TimeControlType::Game;
    case 2: return TimeControlType::Tournament;
    default: return TimeControlType::None;
    }
}

int32_t SecondaryKind(TimeControlType type) {
    switch (type) {
    case TimeControlType::Game: return 1;
    case TimeControlType::Tournament: return 2;
    default: return 0;
    }
}

}  // namespace

int64_t ReadDecimal(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    // One sign at most is taken, so "+-5" stops at the minus and reads as 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        // The test runs before the multiplication, so the product cannot overflow. After
        // 922337203685477580 a digit 7 still fits exactly, while an 8 saturates. A saturated value
        // stays at the maximum however many digits follow, and its negation also fits.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

void TimeControlText::FromTimeControl(const engine::TimeControl& control, bool secondary) {
    const TimeControlType type = control.GetType();
    kind = secondary ? SecondaryKind(type) : static_cast<int32_t>(type);
    // Cleared up front because only a Tournament control fills the second text.
    second.clear();
    switch (type) {
    case TimeControlType::Ply:
    case TimeControlType::Time: first = std::to_string(control.value); break;
    case TimeControlType::Game: first = std::to_string(control.minutes); break;
    case TimeControlType::Tournament:
        first = std::to_string(control.value);
        second = std::to_string(control.minutes);
        break;
    default: first.clear(); break;
    }
}

void TimeControlText::ToTimeControl(engine::TimeControl& control, bool secondary) const {
    // The clamp comes before the cast so that a stray kind still gives a valid type: -1 becomes 0
    // and 9 becomes 4. An unknown secondary kind gives None instead.
    const TimeControlType type = secondary ? SecondaryType(kind) : static_cast<TimeControlType>(std::clamp(kind, 0, 4));
    // Only the numbers used by the chosen type are written below; the others keep what control
    // held before.
    control.type = type;
    switch (type) {
    case TimeControlType::Ply: control.value = ClampUnsigned(ReadDecimal(first), kPlies); break;
    case TimeControlType::Time: control.value = ClampUnsigned(ReadDecimal(first), kSeconds); break;
    case TimeControlType::Game: control.minutes = ClampSigned(ReadDecimal(first), kMinutes); break;
    case TimeControlType::Tournament:
        control.value = ClampSigned(ReadDecimal(first), kMoves);
        control.minutes = ClampSigned(ReadDecimal(second), kMinutes);
        break;
    case TimeControlType::None: break;
    }
}

}  // namespace app
