/*
 * Lets the user choose a folder through a replaceable picker and returns a checked path.
 * BrowseForFolder makes the start folder absolute, calls the picker held in one function-local
 * static, and writes to out only once the choice proves to be an existing folder.
 */
#include "toolkit/folders/browse_for_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dialogs/file_chooser.h"

namespace tk {
namespace {

std::optional<std::string> PlatformPicker(plat::Window*, const std::string& title, const std::string& start) {
    return plat::ChooseFolder(title, start);
}

FolderPicker& Picker() {
    static FolderPicker picker = PlatformPicker;
    return picker;
}

}  // namespace

void SetFolderPicker(FolderPicker picker) { Picker() = picker ? std::move(picker) : PlatformPicker; }

std::string ResolveStartFolder(const std::string& start, const std::string& current_folder) {
    std::string path = start;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() == '/') return path;
    std::string base = current_folder;
    // An empty current folder counts as "/"; with "/home", the start "skins\old" becomes
    // "/home/skins/old".
    if (base.empty() || base.back() != '/') base += '/';
    return base + path;
}

bool BrowseForFolder(plat::Window* owner, const std::string& title, const std::string& start, std::string& out) {
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    const auto chosen = Picker()(owner, title, ResolveStartFolder(start, error ? std::string() : current));
    // The error_code overload returns false on failure instead of throwing, so a path that cannot
    // be examined counts as no folder.
    if (!chosen || chosen->empty() || !std::filesystem::is_directory(*chosen, error)) return false;
    out = *chosen;
    if (out.back() != '/') out += '/';
    return true;
}

}  // namespace tk
