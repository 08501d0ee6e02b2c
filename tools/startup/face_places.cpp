/*
 * Converts face coordinates to screen pixels in two steps: shift by the origin that centres the
 * face in the logical desktop, then multiply by the display scale as an integer fraction.
 */
#include "face_places.h"

#include <cstdint>

namespace startup {

namespace {

// Rounds towards minus infinity where plain division rounds towards zero: -7 / 2 gives -4. The
// divisor must be positive.
int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

FacePlaces::FacePlaces(plat::Size screen) : scale_(plat::DisplayScale::ToFit(screen, kFace)) {
    const plat::Size desktop = scale_.LogicalSize(screen);
    origin_ = {(desktop.width - kFace.width) / 2, (desktop.height - kFace.height) / 2};
}

plat::Point FacePlaces::ToScreen(plat::Point face_point) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    // Scales the pixel's centre, v + 1/2, doubled to stay in integers: at 3/2, v = 1 gives 9 / 4,
    // so 2.
    const auto map = [&](int v) { return FloorDiv((2 * int64_t{v} + 1) * num, 2 * den); };
    const plat::Point p = face_point + origin_;
    return {map(p.x), map(p.y)};
}

plat::Rect FacePlaces::ToScreen(const plat::Rect& face_area) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    const plat::Rect r = face_area.Offset(origin_);
    const auto floor_at = [&](int v) { return FloorDiv(v * num, den); };
    // Right and bottom round up, so partly covered pixels count.
    const auto ceil_at = [&](int v) { return -FloorDiv(-v * num, den); };
    return {floor_at(r.left), floor_at(r.top), ceil_at(r.right), ceil_at(r.bottom)};
}

}  // namespace startup
