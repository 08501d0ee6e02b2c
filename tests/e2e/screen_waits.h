#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace e2e {

using std::chrono::milliseconds;

// Every wait ends with what it waited for or at its deadline, which is there
// only to fail instead of hanging: generous, since the machine may be busy.

// Asks `done` again and again until it holds; false at the deadline.
bool WaitUntil(const std::function<bool()>& done, milliseconds deadline);

// Captures the screen until a capture shows what `shows` looks for; that
// capture, or nothing at the deadline.
std::optional<plat::Surface> WaitForScreen(plat::Size screen, const std::function<bool(const plat::Surface&)>& shows,
                                           milliseconds deadline);

// Waits until `area` differs clearly from `before` (a piece or a glyph, not noise).
std::optional<plat::Surface> WaitForChange(plat::Size screen, const plat::Surface& before, const plat::Rect& area,
                                           milliseconds deadline);

// Waits until two captures in a row show `area` alike: what was being drawn
// or animated there has come to rest.
std::optional<plat::Surface> WaitForStill(plat::Size screen, const plat::Rect& area, milliseconds deadline);

// Pixels of the area that differ clearly between two captures: a piece or
// two moving on the whole board changes the mean only a little.
int ChangedPixels(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area);

}  // namespace e2e
