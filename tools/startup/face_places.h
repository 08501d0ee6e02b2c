#pragma once
#include <array>
#include <filesystem>
#include <optional>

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

private:
    plat::DisplayScale scale_;
    plat::Point origin_;
};

// The centre of each square (a8 = 0 ... h1 = 63) on the perspective board
// of a new game, in face coordinates, as the game's own board view maps
// them with the skins in `program_folder`; nullopt when they cannot load.
std::optional<std::array<plat::Point, 64>> PerspectiveSquareCentres(const std::filesystem::path& program_folder);

}  // namespace startup
