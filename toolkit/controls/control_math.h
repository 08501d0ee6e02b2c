#pragma once
#include <optional>
#include <string_view>

namespace tk {

// What a list row shows: its text without the two flag characters, in the
// flag colour when the very last character is "0". An empty row shows
// nothing; a one-character row shows that character.
struct RowLook {
    std::string_view shown;
    bool flagged = false;
};
RowLook ListRowLook(std::string_view row);

// Scroll-bar position for a pointer at bar-client y: minimum plus y scaled
// by the range over the free travel, truncated toward zero. A bar with no
// travel reports minimum.
int BarPosition(int y, int minimum, int maximum, int bar_height, int thumb_height);
// Thumb place as a fraction of the free travel; 0.0 without travel.
double TravelFraction(int offset, int travel);
// Moves [top, bottom) by dy, kept within [0, limit); the top limit wins.
int ClampedThumbShift(int top, int bottom, int dy, int limit);

// Progress split column: width * value / maximum, within 0..width; 0 when
// the maximum is not positive.
int ProgressSplit(int width, int value, int maximum);

// Edit font: 0.6 point per pixel of rectangle height, in tenths of a point,
// and the pixel height that gives at 96 dots per inch.
int EditFontTenths(int rect_height);
int PointTenthsToPixels(int tenths);

// IDOK for a push button whose name contains "OK", else IDCANCEL for one
// containing "CANCEL" (both case-sensitive); nothing otherwise.
std::optional<int> PushButtonResult(std::string_view name);

}  // namespace tk
