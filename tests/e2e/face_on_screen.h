#pragma once
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"
#include "platform/ui/display_scale.h"
#include "tools/startup/face_places.h"

namespace e2e {

// Where the game shows its 800 x 600 face on an X screen of a given size:
// centred in the area the window system sees, which the backend enlarges
// onto the screen by the factor it chooses for that size.
class FaceOnScreen {
public:
    static constexpr plat::Size kFace = startup::FacePlaces::kFace;

    explicit FaceOnScreen(plat::Size screen) : screen_(screen), places_(screen) {}

    plat::Size Screen() const { return screen_; }
    plat::DisplayScale Scale() const { return places_.Scale(); }
    // The screen pixel showing the centre of a face pixel.
    plat::Point ToScreen(plat::Point face_point) const { return places_.ToScreen(face_point); }
    // The screen pixels a face area shows on.
    plat::Rect ToScreen(const plat::Rect& face_area) const { return places_.ToScreen(face_area); }
    // The face as a capture of the screen shows it, at face size: each
    // face pixel read at its centre.
    plat::Surface FaceFrom(const plat::Surface& shot) const;
    // How far the screen is from showing `picture` at a face place, as the
    // game's enlargement shows it: the mean difference per channel over the
    // screen pixels that show the picture alone.
    double PictureDistance(const plat::Surface& shot, const plat::Surface& picture, plat::Point face_place) const;

private:
    plat::Size screen_;
    startup::FacePlaces places_;
};

}  // namespace e2e
