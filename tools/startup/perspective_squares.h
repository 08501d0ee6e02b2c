#pragma once
#include <array>
#include <filesystem>
#include <optional>

#include "platform/gfx/geometry.h"

namespace startup {

// The centre of each square (a8 = 0 ... h1 = 63) on the perspective board
// of a new game, in face coordinates, as the game's own board view maps
// them with the skins in `program_folder`; nullopt when they cannot load.
std::optional<std::array<plat::Point, 64>> PerspectiveSquareCentres(const std::filesystem::path& program_folder);

}  // namespace startup
