/*
 * Presents in two passes: the damage is first reduced to changed rectangles, then each is enlarged
 * by a plain whole-number copy or by the fractional scaler. The rectangles returned are in display
 * pixels, while the damage is in frame pixels.
 */
#include "platform/ui/display_enlarger.h"

#include "platform/ui/whole_scale.h"

namespace plat {

DisplayEnlarger::DisplayEnlarger(DisplayScale scale, Size display, Size logical) : scale_(scale), logical_(logical) {
    // Built once, as it depends only on the scale and the two sizes; a whole scale leaves it empty
    // and unused.
    if (!scale.Whole()) fractional_ = FractionalScaler(scale, display, logical);
}

std::vector<Rect> DisplayEnlarger::Present(SurfaceView frame, std::span<const Rect> damage, SurfaceView display) {
    std::vector<Rect> changed;
    for (const Rect& area : damage) shown_.TakeChanges(frame, area, changed);
    std::vector<Rect> written;
    for (const Rect& area : changed)
        if (const Rect r = Enlarge(frame, area, display); !r.Empty()) written.push_back(r);
    return written;
}

Rect DisplayEnlarger::Enlarge(SurfaceView from, const Rect& area, SurfaceView to) const {
    if (scale_.Whole()) return ScaleCopy(from, to, area, scale_.Numerator());
    return fractional_.Copy(from, to, area);
}

}  // namespace plat
