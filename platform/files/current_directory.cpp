/*
 * Keeps the process's working directory and a textual path for it in step under one mutex. Setting
 * moves the process first and records the text only on success; reading checks that the text still
 * names "." before returning it.
 */
#include "platform/files/current_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/files/path_resolution.h"

namespace plat {
namespace {

std::mutex mutex;
std::string logical;  // guarded by mutex

std::string PhysicalCurrentDirectory() {
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small, so it doubles: 4096, 8192 and so on.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SameFile(const char* a, const char* b) {
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::string CurrentDirectory() {
    std::lock_guard lock(mutex);
    // Someone may have changed directory behind our back; then trust the system.
    if (logical.empty() || !SameFile(logical.c_str(), ".")) logical = PhysicalCurrentDirectory();
    return logical;
}

bool SetCurrentDirectory(std::string_view stored) {
    // Must run before the lock: for a relative path ResolvePath calls CurrentDirectory, which
    // takes the same non-recursive mutex.
    std::string target = ResolvePath(stored).string();
    std::lock_guard lock(mutex);
    if (chdir(target.c_str()) != 0) return false;
    logical = target;
    return true;
}

CurrentDirectoryGuard::CurrentDirectoryGuard()
    : path_(CurrentDirectory()), fd_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

CurrentDirectoryGuard::~CurrentDirectoryGuard() {
    if (fd_ < 0) {
        // Locks the mutex itself, so it stays outside the locked block below.
        SetCurrentDirectory(path_);
        return;
    }
    {
        std::lock_guard lock(mutex);
        // After a rename path_ no longer leads here, so the system supplies the new name.
        if (fchdir(fd_) == 0) logical = SameFile(path_.c_str(), ".") ? path_ : PhysicalCurrentDirectory();
    }
    close(fd_);
}

}  // namespace plat
