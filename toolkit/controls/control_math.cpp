/*
 * Stateless arithmetic and name helpers for the controls, none of which calls another.
 */
#include "toolkit/controls/control_math.h"

#include <algorithm>
#include <cstdint>

namespace tk {

RowLook ListRowLook(std::string_view row) {
    if (row.empty()) return {};
    const bool flagged = row.back() == '0';
    if (row.size() == 1) return {row, flagged};
    // Drops the flag and the character before it, whatever that is: "Bob 0" gives "Bob", flagged.
    return {row.substr(0, row.size() - 2), flagged};
}

int BarPosition(int y, int minimum, int maximum, int bar_height, int thumb_height) {
    const int travel = bar_height - thumb_height;
    if (travel <= 0) return minimum;
    // Multiplies in 64 bits before dividing: y 50 of travel 100 over 0 to 10 gives 5.
    return minimum + static_cast<int>(static_cast<int64_t>(y) * (maximum - minimum) / travel);
}

double TravelFraction(int offset, int travel) {
    if (travel <= 0) return 0.0;
    return static_cast<double>(offset) / travel;
}

int ClampedThumbShift(int top, int bottom, int dy, int limit) {
    if (bottom + dy > limit) dy = limit - bottom;
    // Checked last, so the top edge wins when the thumb is taller than the limit.
    if (top + dy < 0) dy = -top;
    return dy;
}

int ProgressSplit(int width, int value, int maximum) {
    if (maximum <= 0 || width <= 0) return 0;
    const int64_t split = static_cast<int64_t>(width) * value / maximum;
    return static_cast<int>(std::clamp<int64_t>(split, 0, width));
}

int EditFontTenths(int rect_height) { return rect_height * 6; }

// Adding half the divisor rounds to nearest: 100 tenths give 13.
int PointTenthsToPixels(int tenths) { return (tenths * 96 + 360) / 720; }

std::optional<int> PushButtonResult(std::string_view name) {
    // Tested first, so a name holding both words gives 1.
    if (name.find("OK") != std::string_view::npos) return 1;
    if (name.find("CANCEL") != std::string_view::npos) return 2;
    return std::nullopt;
}

}  // namespace tk
