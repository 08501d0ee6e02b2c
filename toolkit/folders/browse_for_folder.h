#pragma once
#include <functional>
#include <optional>
#include <string>

namespace plat {
class Window;
}

namespace tk {

// Shows a folder picker starting at an absolute folder; returns the chosen
// folder's absolute path, or nullopt when the user cancelled.
using FolderPicker =
    std::function<std::optional<std::string>(plat::Window* owner, const std::string& title, const std::string& start)>;

// The picker BrowseForFolder uses; by default the platform's folder chooser.
// Tests install a scripted one; null puts the platform's back.
void SetFolderPicker(FolderPicker picker);

// Lets the user choose a folder, starting at `start` (absolute, or relative to
// the current folder; "\" and "/" both separate). True with the chosen path,
// ending in "/", in `out`; false when cancelled or the choice is no folder.
bool BrowseForFolder(plat::Window* owner, const std::string& title, const std::string& start, std::string& out);

// The start folder as the picker receives it.
std::string ResolveStartFolder(const std::string& start, const std::string& current_folder);

}  // namespace tk
