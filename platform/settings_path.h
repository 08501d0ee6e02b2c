#pragma once
#include <filesystem>
#include <string_view>

namespace plat {

// The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config, else the password database's home + "/.config".
// Empty when none is known.
std::filesystem::path ConfigHome();

// Maps a registry-style key path to its settings file under ConfigHome().
// A leading "Software" is dropped, each "\"-separated part is lower-cased
// with blanks as "-" and other unsafe bytes as "_"; the last part names the
// file, with the suffix ".settings". So "Software\Brantoft\Quorvel 20"
// becomes $XDG_CONFIG_HOME/brantoft/quorvel-20.settings.
// Empty when the key has no usable part or a part is "." or "..".
std::filesystem::path SettingsPathForKey(std::string_view key);

}  // namespace plat
