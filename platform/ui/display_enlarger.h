#pragma once
#include <span>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"
#include "platform/ui/display_scale.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/shown_frame.h"

namespace plat {

// Keeps an enlarged display showing the program's frame. Of the areas
// repainted it enlarges only the pixels that changed, so a view redrawn
// whole for a moved piece costs what the piece's squares cost; the display
// ends exactly as an enlargement of the whole frame would leave it.
class DisplayEnlarger {
public:
    DisplayEnlarger() = default;
    // `display` is the area written; `logical` the frame's size.
    DisplayEnlarger(DisplayScale scale, Size display, Size logical);

    // The display no longer shows what was presented (a new or exposed
    // window): the next areas are enlarged whole.
    void Forget() { shown_.Forget(); }
    // The display shows an enlarged black frame (a new window, cleared).
    void ShowsBlack() { shown_.ShowUniform(logical_, Rgb(0, 0, 0)); }

    // Brings `display` up to date with `frame` in `damage` (frame pixels);
    // returns the display rectangles written.
    std::vector<Rect> Present(SurfaceView frame, std::span<const Rect> damage, SurfaceView display);

private:
    Rect Enlarge(SurfaceView from, const Rect& area, SurfaceView to) const;

    DisplayScale scale_;
    Size logical_;
    FractionalScaler fractional_;  // for a scale that is not whole
    ShownFrame shown_;
};

}  // namespace plat
