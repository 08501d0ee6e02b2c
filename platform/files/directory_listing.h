#pragma once
#include <cstddef>
#include <limits>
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

// How many more folder entries a walk may read, shared by all its listings,
// so that no tree (the whole disk, a folder of a million files) can hold the
// walk up for long.
struct ListingBudget {
    size_t entries_left = std::numeric_limits<size_t>::max();
};

// The entries of a folder matching `pattern` (see MatchesPattern), folders
// included, "." and ".." first, then by name without regard to case. The
// pattern may begin with a stored folder path ("skin\*.DLL"); otherwise the
// current directory is listed. A folder that cannot be read lists nothing.
// Every entry read, matching or not, is taken from the budget; once it is
// spent, the listing holds what was read before.
std::vector<DirectoryEntry> ListDirectory(std::string_view pattern, ListingBudget& budget);
std::vector<DirectoryEntry> ListDirectory(std::string_view pattern);

}  // namespace plat
