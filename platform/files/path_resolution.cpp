/*
 * Resolves a stored path in two stages: the text is translated, made absolute and normalised, then
 * walked from the root, each component looked up in the folder resolved so far. Only the second
 * stage looks for names on disk.
 */
#include "platform/files/path_resolution.h"

#include <dirent.h>

#include <optional>
#include <string>

#include "platform/ascii_case.h"
#include "platform/files/current_directory.h"
#include "platform/files/name_matching.h"
#include "platform/files/stored_path.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

// The entry of `folder` equal to `name` without regard to ASCII case.
std::optional<std::string> FindNoCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // An exact name needs no folder scan. Links are not followed, so one with a missing target
    // still counts as existing.
    if (fs::symlink_status(folder / name, ec).type() != fs::file_type::not_found && !ec) return name;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        // Keeps the smallest name in byte order, "SKIN.DLL" before "Skin.dll", whatever order
        // readdir gives.
        if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    closedir(dir);
    return best;
}

}  // namespace

fs::path ResolvePath(std::string_view stored) {
    fs::path text(TranslateStoredPath(stored));
    fs::path full = (text.is_absolute() ? text : fs::path(CurrentDirectory()) / text).lexically_normal();
    fs::path resolved = full.root_path();
    bool exists = true;  // once a component is missing, nothing below it can exist
    for (const auto& part : full.relative_path()) {
        std::string name = part.string();
        // A trailing slash yields an empty last component; skipping it drops the slash from the
        // result.
        if (name.empty()) continue;
        if (exists) {
            if (auto found = FindNoCase(resolved, name)) {
                resolved /= *found;
                continue;
            }
            exists = false;
        }
        resolved /= name;
    }
    return resolved;
}

bool FileExists(std::string_view stored) {
    std::error_code ec;
    // With an error code passed in, a failed status check gives false instead of throwing.
    return fs::is_regular_file(ResolvePath(stored), ec);
}

bool FolderExists(std::string_view stored) {
    std::error_code ec;
    return fs::is_directory(ResolvePath(stored), ec);
}

}  // namespace plat
