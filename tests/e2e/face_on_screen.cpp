#include "face_on_screen.h"

#include <cstdint>

#include "game_driver.h"
#include "platform/gfx/blit.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/whole_scale.h"

namespace e2e {

namespace {

int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

FaceOnScreen::FaceOnScreen(plat::Size screen) : screen_(screen), scale_(plat::DisplayScale::ToFit(screen, kFace)) {
    const plat::Size desktop = scale_.LogicalSize(screen);
    origin_ = {(desktop.width - kFace.width) / 2, (desktop.height - kFace.height) / 2};
}

plat::Point FaceOnScreen::ToScreen(plat::Point face_point) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    auto map = [&](int v) { return FloorDiv((2 * int64_t{v} + 1) * num, 2 * den); };
    const plat::Point p = face_point + origin_;
    return {map(p.x), map(p.y)};
}

plat::Rect FaceOnScreen::ToScreen(const plat::Rect& face_area) const {
    const int64_t num = scale_.Numerator(), den = scale_.Denominator();
    const plat::Rect r = face_area.Offset(origin_);
    auto floor_at = [&](int v) { return FloorDiv(v * num, den); };
    auto ceil_at = [&](int v) { return -FloorDiv(-v * num, den); };
    return {floor_at(r.left), floor_at(r.top), ceil_at(r.right), ceil_at(r.bottom)};
}

plat::Surface FaceOnScreen::FaceFrom(const plat::Surface& shot) const {
    plat::Surface face(kFace);
    for (int y = 0; y < kFace.height; ++y)
        for (int x = 0; x < kFace.width; ++x) {
            const plat::Point at = ToScreen(plat::Point{x, y});
            if (shot.Bounds().Contains(at)) face.Set(x, y, shot.At(at.x, at.y));
        }
    return face;
}

double FaceOnScreen::PictureDistance(const plat::Surface& shot, const plat::Surface& picture,
                                     plat::Point face_place) const {
    const plat::Size desktop = scale_.LogicalSize(screen_);
    const plat::Rect placed = plat::Rect::FromSize(face_place + origin_, picture.GetSize());
    plat::Surface frame(desktop);
    plat::Canvas canvas(frame);
    plat::Copy(canvas, placed.TopLeft(), picture.View(), picture.Bounds());
    plat::Surface shown(screen_);
    if (!scale_.Enlarges()) {
        shown = frame;
    } else if (scale_.Whole()) {
        plat::ScaleCopy(frame.View(), shown.View(), placed, scale_.Numerator());
    } else {
        plat::FractionalScaler(scale_, screen_, desktop).Copy(frame.View(), shown.View(), placed);
    }
    // Screen pixels at the picture's edge mix in what lies round it.
    const plat::Rect inner{face_place.x + 1, face_place.y + 1, face_place.x + picture.Width() - 1,
                           face_place.y + picture.Height() - 1};
    return Difference(shown, shot, ToScreen(inner));
}

}  // namespace e2e
