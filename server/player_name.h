#pragma once
#include <cstddef>
#include <string_view>

namespace server {

// A player name fits one player-list line (at most 49 characters with its
// rating and flag), holds no white space (the top-20 page is a list of
// words) and no control bytes (lines are ended by line feeds).
inline constexpr size_t kMaxPlayerName = 32;

bool IsValidPlayerName(std::string_view name);

}  // namespace server
