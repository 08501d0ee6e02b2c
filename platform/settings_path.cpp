/*
 * Works out where a key's settings file lives, without creating or opening anything.
 * SettingsPathForKey splits the key at backslashes, cleans each part and joins the parts below
 * ConfigHome. An empty path is the one failure signal, so callers must test for it.
 */
#include "platform/settings_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace plat {

namespace {

std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string fails this test too and counts as unset.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

// Goes byte by byte, so a two-byte UTF-8 letter becomes two underscores.
std::string SafePart(std::string_view part) {
    std::string out;
    for (char c : part) {
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
            out += c;
        } else if (c == ' ') {
            out += '-';
        } else {
            out += '_';
        }
    }
    return out;
}

}  // namespace

std::filesystem::path ConfigHome() {
    if (auto xdg = AbsoluteEnv("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
    if (auto home = AbsoluteEnv("HOME"); !home.empty()) return home / ".config";
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir) / ".config";
    }
    return {};
}

std::filesystem::path SettingsPathForKey(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    // A trailing backslash gives one last empty part, which is skipped like doubled ones.
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string_view::npos) end = key.size();
        std::string_view part = key.substr(start, end - start);
        if (!part.empty()) {
            std::string safe = SafePart(part);
            if (safe == "." || safe == "..") return {};
            parts.push_back(std::move(safe));
        }
        start = end + 1;
    }
    // Parts are already lower-cased, so "SOFTWARE" matches as well. A key of "Software" alone
    // leaves no parts and yields an empty path.
    if (!parts.empty() && parts.front() == "software") parts.erase(parts.begin());
    std::filesystem::path home = ConfigHome();
    if (parts.empty() || home.empty()) return {};
    std::filesystem::path path = home;
    for (size_t i = 0; i + 1 < parts.size(); ++i) path /= parts[i];
    return path / (parts.back() + ".settings");
}

}  // namespace plat
