#pragma once
#include <string>
#include <string_view>

namespace plat {

// The current directory as the program sees it: an absolute path kept as
// text, so that entering a linked folder and then ".." comes back to where
// the program was, not to the link target's parent.
std::string CurrentDirectory();

// Enters a stored path (resolved as ResolvePath does). A folder that does not
// exist or cannot be entered leaves the current directory unchanged.
bool SetCurrentDirectory(std::string_view stored);

// Returns to the directory current at construction, even when it has been
// renamed meanwhile.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard();
    ~CurrentDirectoryGuard();
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::string path_;
    int fd_;
};

}  // namespace plat
