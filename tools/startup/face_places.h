#pragma once
#include "platform/gfx/geometry.h"
#include "platform/ui/display_scale.h"

namespace startup {

// Where the game shows a place of its 800 x 600 face on a screen: centred in
// the area its window system sees, enlarged onto the screen as the display
// backend enlarges it for that screen size.
class FacePlaces {
public:
    static constexpr plat::Size kFace{800, 600};

    explicit FacePlaces(plat::Size screen);
    // The screen pixel that shows the centre of a face pixel.
    plat::Point ToScreen(plat::Point face_point) const;
    // The screen pixels that show a face area.
    plat::Rect ToScreen(const plat::Rect& face_area) const;

    plat::DisplayScale Scale() const { return scale_; }
    // The face's top left in the window system's coordinates.
    plat::Point Origin() const { return origin_; }

private:
    plat::DisplayScale scale_;
    plat::Point origin_;
};

}  // namespace startup
