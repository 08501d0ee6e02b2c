/*
 * Turns the command line into a ServerConfig. ParseOptions starts from the defaults, with the data
 * folder from DefaultDataFolder, and lets the arguments overwrite them from left to right, so the
 * last of a repeated option wins. The first argument that is wrong or asks for help ends the
 * reading with no configuration and a message.
 */
#include "server/server_options.h"

#include <charconv>
#include <cstdlib>

namespace server {
namespace {

constexpr const char* kUsage =
    "usage: server [--port N] [--address A] [--data DIR]\n"
    "  --port N      TCP port to listen on (default 1301; 0 picks a free one)\n"
    "  --address A   local address to listen on (default 0.0.0.0, every address)\n"
    "  --data DIR    folder for the accounts file and news.txt\n"
    "                (default $XDG_DATA_HOME/quorvel-server)\n";

}  // namespace

std::filesystem::path DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over; without a usable HOME either, the folder
    // lies under the current directory.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "quorvel-server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : ".") / ".local/share/quorvel-server";
}

std::optional<ServerConfig> ParseOptions(const std::vector<std::string>& args, std::string& message, bool& help) {
    ServerConfig config;
    config.data_dir = DefaultDataFolder();
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help = true;
            message = kUsage;
            return std::nullopt;
        }
        if (a != "--port" && a != "--address" && a != "--data") {
            message = "unknown option " + a + "\n" + kUsage;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            message = a + " needs a value\n" + kUsage;
            return std::nullopt;
        }
        // Taken whatever it looks like: in "--port --data" the value is "--data", refused below as
        // no port.
        const std::string& v = args[++i];
        if (a == "--port") {
            unsigned port = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            // from_chars stops at the first character that is no digit, so "80x" is caught by the
            // end test; 70000 parses and is caught by the range.
            if (ec != std::errc() || end != v.data() + v.size() || port > 65535) {
                message = "not a port: " + v + "\n";
                return std::nullopt;
            }
            config.port = static_cast<uint16_t>(port);
        } else if (a == "--address") {
            config.address = v;
        } else {
            config.data_dir = v;
        }
    }
    return config;
}

}  // namespace server
