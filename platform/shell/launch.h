#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LaunchResult { kStarted, kFileNotFound, kFailed };

// Opens a document with the desktop's handler (xdg-open) and returns at once.
// The path is resolved as ResolvePath does and handed over as one argument.
LaunchResult OpenDocument(std::string_view stored_path);

// Starts the program file at the stored path with the given arguments and
// returns at once. No search along PATH, no shell: each argument reaches the
// program exactly as given.
LaunchResult StartProgram(std::string_view stored_path, const std::vector<std::string>& arguments = {});

}  // namespace plat
