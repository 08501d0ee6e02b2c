#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace plat {

// The frame as the display last showed it. A repaint often leaves most of
// its area as it was (a whole board redrawn for a moved piece), and
// enlarging costs far more than comparing: only the pixels that changed
// need enlarging, since a display pixel reads just the frame pixels it
// covers and their next neighbours.
class ShownFrame {
public:
    // Nothing is known to be shown: every area counts as changed until it
    // has been shown once (a new or exposed window).
    void Forget();
    // The display shows a frame of `size` in one colour.
    void ShowUniform(Size size, Pixel colour);

    // Appends rectangles that cover every pixel of `area` in which `now`
    // differs from what was shown, and takes `now`'s pixels there as shown.
    void TakeChanges(SurfaceView now, const Rect& area, std::vector<Rect>& changed);

private:
    // A changed part of `band` (rows of `area`), or an empty rectangle.
    Rect CompareBand(SurfaceView now, const Rect& band);
    void TakeUnknown(SurfaceView now, const Rect& area);

    Surface pixels_;
    // While some pixels were never shown: one byte a pixel, nonzero once shown.
    std::vector<uint8_t> known_;
    int64_t unknown_left_ = 0;
    bool all_known_ = false;
};

}  // namespace plat
