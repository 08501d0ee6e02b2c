#pragma once
#include <optional>
#include <string>

namespace plat {
class SettingsStore;
}

namespace app {

// What the player is told at start-up when the settings file was found
// damaged and the game started without it; nullopt when all was well.
std::optional<std::string> DamagedSettingsNotice(const plat::SettingsStore& settings);

}  // namespace app
