/*
 * Relates the game's face to a capture of the enlarged screen, in both directions. One method
 * reads a face-sized picture back out of a capture; the other enlarges a known picture as the game
 * would and measures how far the capture is from it. Both rely on ToScreen for where things show.
 */
#include "face_on_screen.h"

#include "game_driver.h"
#include "platform/gfx/blit.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/whole_scale.h"

namespace e2e {

plat::Surface FaceOnScreen::FaceFrom(const plat::Surface& shot) const {
    plat::Surface face(kFace);
    for (int y = 0; y < kFace.height; ++y)
        for (int x = 0; x < kFace.width; ++x) {
            const plat::Point at = ToScreen(plat::Point{x, y});
            // Face pixels that map outside the capture are skipped and keep the new surface's
            // initial value.
            if (shot.Bounds().Contains(at)) face.Set(x, y, shot.At(at.x, at.y));
        }
    return face;
}

double FaceOnScreen::PictureDistance(const plat::Surface& shot, const plat::Surface& picture,
                                     plat::Point face_place) const {
    const plat::DisplayScale scale = places_.Scale();
    const plat::Size desktop = scale.LogicalSize(screen_);
    // The enlargement works on the whole desktop, so the face's origin within it is added to the
    // place on the face.
    const plat::Rect placed = plat::Rect::FromSize(face_place + places_.Origin(), picture.GetSize());
    plat::Surface frame(desktop);
    plat::Canvas canvas(frame);
    plat::Copy(canvas, placed.TopLeft(), picture.View(), picture.Bounds());
    plat::Surface shown(screen_);
    if (!scale.Enlarges()) {
        shown = frame;
    } else if (scale.Whole()) {
        plat::ScaleCopy(frame.View(), shown.View(), placed, scale.Numerator());
    } else {
        plat::FractionalScaler(scale, screen_, desktop).Copy(frame.View(), shown.View(), placed);
    }
    // Screen pixels at the picture's edge mix in what lies round it.
    const plat::Rect inner{face_place.x + 1, face_place.y + 1, face_place.x + picture.Width() - 1,
                           face_place.y + picture.Height() - 1};
    return Difference(shown, shot, ToScreen(inner));
}

}  // namespace e2e
