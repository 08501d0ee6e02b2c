#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct DirectoryEntry {
    std::string name;
    // A link to a folder is listed as a plain entry, so that walking a tree
    // by its folders can never loop.
    bool folder = false;
};

// The entries of a folder matching `pattern` (see MatchesPattern), folders
// included, "." and ".." first, then by name without regard to case. The
// pattern may begin with a stored folder path ("skin\*.DLL"); otherwise the
// current directory is listed. A folder that cannot be read lists nothing.
std::vector<DirectoryEntry> ListDirectory(std::string_view pattern);

}  // namespace plat
