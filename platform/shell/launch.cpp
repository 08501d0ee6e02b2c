#include "platform/shell/launch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/path_resolution.h"
#include "platform/shell/spawn.h"

namespace plat {
namespace {

constexpr int kSignalStatusBase = 128;

int ExitStatus(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return WIFSIGNALED(wait_status) ? kSignalStatusBase + WTERMSIG(wait_status) : kSignalStatusBase;
}

// Reaps the child when it ends, so that no zombie is left behind; nothing
// waits for its result on the caller's thread.
void ReapLater(pid_t pid, ExitHandler on_exit) {
    std::thread([pid, on_exit = std::move(on_exit)] {
        int status = 0;
        pid_t reaped;
        while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (on_exit && reaped == pid) on_exit(ExitStatus(status));
    }).detach();
}

// Returns 0 or the errno of the failed spawn. Its own session: closing the
// game's terminal does not take the browser with it.
int Spawn(const std::string& file, const std::vector<std::string>& argv, bool search_path, ExitHandler on_exit = {}) {
    pid_t pid = 0;
    const int error = detail::SpawnChild(file, argv, search_path, pid);
    if (error == 0) ReapLater(pid, std::move(on_exit));
    return error;
}

}  // namespace

LaunchResult OpenDocument(std::string_view stored_path, ExitHandler on_exit) {
    std::string path = ResolvePath(stored_path).string();  // absolute: never read as an option
    if (!FileExists(path)) return LaunchResult::kFileNotFound;
    return Spawn("xdg-open", {"xdg-open", path}, true, std::move(on_exit)) == 0 ? LaunchResult::kStarted
                                                                                : LaunchResult::kFailed;
}

LaunchResult StartProgram(std::string_view stored_path, const std::vector<std::string>& arguments) {
    std::string path = ResolvePath(stored_path).string();
    if (!FileExists(path)) return LaunchResult::kFileNotFound;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int error = Spawn(path, argv, false);
    if (error == 0) return LaunchResult::kStarted;
    return error == ENOENT ? LaunchResult::kFileNotFound : LaunchResult::kFailed;
}

}  // namespace plat
