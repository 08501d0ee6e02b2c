#pragma once
#include <filesystem>
#include <string_view>

namespace plat {

// Turns a stored path into an absolute path on disk. Relative paths start at
// the current directory; "." and ".." are applied to the path's text, so a
// link never decides where ".." leads. Each component that exists under
// another case ("SKIN01.DLL" for "skin01.dll") takes the name on disk; an
// exact match wins, else the first match in byte order. Components that do
// not exist are kept as written, so the result also names files to create.
std::filesystem::path ResolvePath(std::string_view stored);

// Whether the stored path names a regular file / a folder (links followed).
bool FileExists(std::string_view stored);
bool FolderExists(std::string_view stored);

}  // namespace plat
