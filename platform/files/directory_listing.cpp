/*
 * Lists a folder by splitting the pattern at its last slash, resolving the folder part on disk and
 * matching each name read against the rest. Matches are sorted only after reading ends, so a spent
 * budget leaves a sorted list of whichever entries the system returned first.
 */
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

// The entry's own type where the file system gives it, which saves a
// status call per entry on a large walk.
bool IsRealFolder(const std::filesystem::path& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    // symlink_status does not follow links, so a link to a folder gives false here, just as DT_LNK
    // does above.
    std::error_code ec;
    return std::filesystem::symlink_status(folder / entry.d_name, ec).type() == std::filesystem::file_type::directory;
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(std::string_view pattern) {
    ListingBudget unbounded;
    return ListDirectory(pattern, unbounded);
}

std::vector<DirectoryEntry> ListDirectory(std::string_view pattern, ListingBudget& budget) {
    std::string text = TranslateStoredPath(pattern);
    size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    std::string names = slash == std::string::npos ? text : text.substr(slash + 1);
    auto root = ResolvePath(folder);

    std::vector<DirectoryEntry> entries;
    DIR* dir = opendir(root.c_str());
    if (!dir) return entries;
    while (budget.entries_left > 0) {
        const dirent* entry = readdir(dir);
        if (!entry) break;
        --budget.entries_left;
        std::string name = entry->d_name;
        if (!MatchesPattern(name, names)) continue;
        entries.push_back({name, Rank(name) < 2 || IsRealFolder(root, *entry)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        // Names differing only in case fall back to byte order, which keeps the result independent
        // of the order on disk.
        if (Rank(a.name) != Rank(b.name)) return Rank(a.name) < Rank(b.name);
        std::string ua = UpperAscii(a.name), ub = UpperAscii(b.name);
        return ua != ub ? ua < ub : a.name < b.name;
    });
    return entries;
}

}  // namespace plat
