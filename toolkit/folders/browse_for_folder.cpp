#include "toolkit/folders/browse_for_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tk {
namespace {

FolderPicker& Picker() {
    static FolderPicker picker;
    return picker;
}

}  // namespace

void SetFolderPicker(FolderPicker picker) { Picker() = std::move(picker); }

std::string ResolveStartFolder(const std::string& start, const std::string& current_folder) {
    std::string path = start;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() == '/') return path;
    std::string base = current_folder;
    if (base.empty() || base.back() != '/') base += '/';
    return base + path;
}

bool BrowseForFolder(plat::Window* owner, const std::string& title, const std::string& start, std::string& out) {
    if (!Picker()) return false;
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    const auto chosen = Picker()(owner, title, ResolveStartFolder(start, error ? std::string() : current));
    if (!chosen || chosen->empty() || !std::filesystem::is_directory(*chosen, error)) return false;
    out = *chosen;
    if (out.back() != '/') out += '/';
    return true;
}

}  // namespace tk
