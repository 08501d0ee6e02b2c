#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LaunchResult { kStarted, kFileNotFound, kFailed };

// Told a started program's exit status (128 + the signal when one ended it),
// on a thread of its own: hand it to the user-interface thread with PostTo.
using ExitHandler = std::function<void(int status)>;

// Opens a document with the desktop's handler (xdg-open) and returns at once.
// The path is resolved as ResolvePath does and handed over as one argument.
// The handler learns whether the opener found a program for it.
LaunchResult OpenDocument(std::string_view stored_path, ExitHandler on_exit = {});

// Starts the program file at the stored path with the given arguments and
// returns at once. No search along PATH, no shell: each argument reaches the
// program exactly as given.
LaunchResult StartProgram(std::string_view stored_path, const std::vector<std::string>& arguments = {});

}  // namespace plat
