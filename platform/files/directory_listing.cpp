#include "platform/files/directory_listing.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>

#include "platform/ascii_case.h"
#include "platform/files/name_matching.h"
#include "platform/files/path_resolution.h"
#include "platform/files/stored_path.h"

namespace plat {
namespace {

int Rank(const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; }

bool IsRealFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::directory;
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(std::string_view pattern) {
    std::string text = TranslateStoredPath(pattern);
    size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    std::string names = slash == std::string::npos ? text : text.substr(slash + 1);
    auto root = ResolvePath(folder);

    std::vector<DirectoryEntry> entries;
    DIR* dir = opendir(root.c_str());
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!MatchesPattern(name, names)) continue;
        entries.push_back({name, Rank(name) < 2 || IsRealFolder(root / name)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        if (Rank(a.name) != Rank(b.name)) return Rank(a.name) < Rank(b.name);
        std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
        return ua != ub ? ua < ub : a.name < b.name;
    });
    return entries;
}

}  // namespace plat
