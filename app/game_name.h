#pragma once

namespace app {

// The game's name, as its face and its README give it: the title of its
// message boxes.
inline constexpr const char* kGameName = "Quorvel";

}  // namespace app
