#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/surface.h"
#include "platform/ui/window.h"

// Questions about what a composed screen shows, for tests that must fail
// when a drawing goes wrong. Areas are clipped to the surfaces; colours are
// compared by red, green and blue only, within a tolerance for JPEG rounding
// and blending.
namespace probe {

inline constexpr int kTolerance = 6;

inline bool Near(plat::Pixel a, plat::Pixel b, int tolerance = kTolerance) {
    return std::abs(plat::RedOf(a) - plat::RedOf(b)) <= tolerance &&
           std::abs(plat::GreenOf(a) - plat::GreenOf(b)) <= tolerance &&
           std::abs(plat::BlueOf(a) - plat::BlueOf(b)) <= tolerance;
}

inline std::string Hex(plat::Pixel p) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", p & 0xFFFFFFu);
    return buffer;
}

// Where a window's client area lies on the screen.
inline plat::Rect ScreenRect(const plat::Window& window) {
    return window.ClientRect().Offset(window.ClientToDesktop({0, 0}));
}

inline plat::Rect Clipped(const plat::Surface& s, const plat::Rect& area) { return area.Intersect(s.Bounds()); }

// Share of the area's pixels near colour; 0 for an empty area.
inline double ShareNear(const plat::Surface& s, const plat::Rect& area, plat::Pixel colour,
                        int tolerance = kTolerance) {
    const plat::Rect r = Clipped(s, area);
    if (r.Empty()) return 0;
    long near = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) near += Near(s.At(x, y), colour, tolerance);
    return static_cast<double>(near) / (static_cast<double>(r.Width()) * r.Height());
}

// Pixels of the area near colour.
inline long CountNear(const plat::Surface& s, const plat::Rect& area, plat::Pixel colour, int tolerance = kTolerance) {
    const plat::Rect r = Clipped(s, area);
    return static_cast<long>(ShareNear(s, r, colour, tolerance) * r.Width() * r.Height() + 0.5);
}

// Share of the area's pixels that match picture, whose pixel `from` lies
// under the area's top left corner.
inline double ShareLike(const plat::Surface& s, const plat::Rect& area, const plat::Surface& picture,
                        plat::Point from = {0, 0}, int tolerance = kTolerance) {
    const plat::Rect r = Clipped(s, area).Intersect(picture.Bounds().Offset({area.left - from.x, area.top - from.y}));
    if (r.Empty()) return 0;
    long like = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            like += Near(s.At(x, y), picture.At(x - area.left + from.x, y - area.top + from.y), tolerance);
    return static_cast<double>(like) / (static_cast<double>(area.Width()) * area.Height());
}

// Pixels that differ between two screens in the area.
inline long Differences(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area,
                        int tolerance = kTolerance) {
    const plat::Rect r = Clipped(a, Clipped(b, area));
    long count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) count += !Near(a.At(x, y), b.At(x, y), tolerance);
    return count;
}

// The colour most pixels of the area have: a control's background.
inline plat::Pixel Commonest(const plat::Surface& s, const plat::Rect& area) {
    const plat::Rect r = Clipped(s, area);
    std::map<plat::Pixel, long> counts;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ++counts[s.At(x, y) | 0xFF000000u];
    plat::Pixel best = 0;
    long most = -1;
    for (const auto& [pixel, count] : counts)
        if (count > most) best = pixel, most = count;
    return best;
}

// Pixels of the area unlike the background: text and marks drawn on it.
inline long Ink(const plat::Surface& s, const plat::Rect& area, plat::Pixel background, int tolerance = 40) {
    const plat::Rect r = Clipped(s, area);
    return static_cast<long>(r.Width()) * r.Height() - CountNear(s, r, background, tolerance);
}

// Bands of consecutive rows holding ink: the lines of text in a list or a
// text view.
inline int InkBands(const plat::Surface& s, const plat::Rect& area, plat::Pixel background, int tolerance = 40) {
    const plat::Rect r = Clipped(s, area);
    int bands = 0;
    bool inside = false;
    for (int y = r.top; y < r.bottom; ++y) {
        const bool ink = Ink(s, {r.left, y, r.right, y + 1}, background, tolerance) > 0;
        if (ink && !inside) ++bands;
        inside = ink;
    }
    return bands;
}

}  // namespace probe
