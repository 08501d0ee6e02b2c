#pragma once
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"
#include "platform/ui/display_scale.h"

namespace plat {

// Enlarges the program's frame onto the display by a fractional factor.
// Each display pixel is the average of the frame pixels its area covers
// (pixel mixing): an edge between two colours gets at most one blended
// pixel, so the face's small lettering and pixel glyphs stay crisp, where
// a smooth filter would blur them and a sharper one would ring.
class FractionalScaler {
public:
    FractionalScaler() = default;
    // `display` is the area written; `logical` the frame's size.
    FractionalScaler(DisplayScale scale, Size display, Size logical);

    // Writes every display pixel that `area` of `from` (frame pixels)
    // reaches into `to`; returns the display rectangle written.
    Rect Copy(SurfaceView from, SurfaceView to, const Rect& area) const;

private:
    // One display row or column: the frame pixel it starts in and that
    // pixel's share in 1/256; the rest comes from the next pixel.
    struct Tap {
        int first = 0;
        int weight = 256;
    };
    static std::vector<Tap> Taps(int display, int logical, DisplayScale scale);
    // Display indices [begin, end) whose taps reach frame pixels [from, to).
    static std::pair<int, int> Reached(const std::vector<Tap>& taps, int from, int to);
    // Display columns [left, right) of one frame row `in`, mixed across.
    void MixRow(const Pixel* in, int in_width, int left, int right, Pixel* out) const;

    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace plat
