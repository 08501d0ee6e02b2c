/*
 * Converts between limit kinds and their stored names through one shared table, so a name obtained
 * from a valid kind reads back as that kind.
 */
#include "engine/time_control.h"

namespace engine {

std::string_view TimeControlTypeName(TimeControlType type) {
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= kTimeControlTypeCount) return {};
    return kTimeControlTypeNames[static_cast<size_t>(index)];
}

std::optional<TimeControlType> TimeControlTypeFromName(std::string_view name) {
    for (int i = 0; i < kTimeControlTypeCount; ++i) {
        if (kTimeControlTypeNames[static_cast<size_t>(i)] == name) return static_cast<TimeControlType>(i);
    }
    return std::nullopt;
}

}  // namespace engine
