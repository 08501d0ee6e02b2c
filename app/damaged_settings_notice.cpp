/*
 * Turns the settings store's report of a damaged file into the text shown to the player.
 */
#include "app/damaged_settings_notice.h"

#include "platform/settings_store.h"

namespace app {

std::optional<std::string> DamagedSettingsNotice(const plat::SettingsStore& settings) {
    const auto kept = settings.DamagedFile();
    if (!kept) return std::nullopt;
    std::string text =
        "Your saved settings could not be read: their file is damaged.\n"
        "The game starts as on its first run, without your preferences, skin choice, "
        "saved positions and saved games.\n";
    // An empty path still means damage, unlike nullopt: there is just no kept copy whose place
    // could be named.
    if (kept->empty())
        text += "The damaged file could not be put aside; your next change of a setting replaces it.";
    else
        text += "The damaged file is kept as \"" + kept->string() + "\".";
    return text;
}

}  // namespace app
