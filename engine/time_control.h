#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A search limit's kind; the numbers are those stored and shown by dialogs.
enum class TimeControlType : int32_t {
    Ply = 0,         // fixed depth: value plies
    Time = 1,        // value seconds per move
    Game = 2,        // the whole game in minutes
    Tournament = 3,  // value moves in minutes, then the secondary control
    None = 4,        // no limit; the secondary control only
};

inline constexpr int kTimeControlTypeCount = 5;

// The names stored in the settings, index = type.
inline constexpr std::array<std::string_view, kTimeControlTypeCount> kTimeControlTypeNames = {"Ply", "Time", "Game",
                                                                                              "Tournament", "None"};

// Empty for a value outside the five types.
std::string_view TimeControlTypeName(TimeControlType type);
// Exact, case-sensitive match; nothing for any other text.
std::optional<TimeControlType> TimeControlTypeFromName(std::string_view name);

// A search limit, copied freely. Fields a type does not use are kept as set.
struct TimeControl {
    int32_t value = 2;    // plies (Ply), seconds (Time) or moves (Tournament)
    int32_t minutes = 0;  // for Game and Tournament
    TimeControlType type = TimeControlType::Ply;

    void Set(TimeControlType new_type, int32_t new_value, int32_t new_minutes) {
        type = new_type;
        value = new_value;
        minutes = new_minutes;
    }
    TimeControlType GetType() const { return type; }
    bool operator==(const TimeControl&) const = default;
};

}  // namespace engine
