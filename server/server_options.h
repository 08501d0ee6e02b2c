#pragma once
#include <optional>
#include <string>
#include <vector>

#include "server/game_server.h"

namespace server {

// The command line: --port N, --address A, --data DIR, --help. Returns the
// configuration, or nothing with `message` set (the usage for --help, else
// what is wrong).
std::optional<ServerConfig> ParseOptions(const std::vector<std::string>& args, std::string& message, bool& help);

// $XDG_DATA_HOME/quorvel-server, else ~/.local/share/quorvel-server.
std::filesystem::path DefaultDataFolder();

}  // namespace server
