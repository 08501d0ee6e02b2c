#pragma once
#include <string_view>

namespace plat {

// File-name patterns as the program writes them, matched without regard to
// case: "*" matches every name, "*." names without an extension (and "." and
// ".."), "*.EXT" names whose last extension is EXT; "?" is any one character.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace plat
