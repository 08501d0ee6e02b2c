#include "platform/shell/owned_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/path_resolution.h"

extern char** environ;

namespace plat {
namespace {

constexpr std::chrono::milliseconds kReapPoll{10};

// Returns 0 or the errno of the failed spawn (glibc reports exec failures).
// The child stays in the owner's session: a terminal's hang-up ends both.
int SpawnChild(const std::string& path, const std::vector<std::string>& arguments, pid_t& pid) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);  // our threads may block signals
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(&pid, path.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

bool Reaped(pid_t pid, int flags) {
    pid_t r;
    while ((r = waitpid(pid, nullptr, flags)) < 0 && errno == EINTR) {
    }
    return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace

LaunchResult OwnedProcess::Start(std::string_view stored_path, const std::vector<std::string>& arguments) {
    if (Running()) return LaunchResult::kStarted;
    const std::string path = ResolvePath(stored_path).string();
    if (!FileExists(path)) return LaunchResult::kFileNotFound;
    pid_t pid = -1;
    const int error = SpawnChild(path, arguments, pid);
    if (error == 0) {
        pid_ = pid;
        return LaunchResult::kStarted;
    }
    return error == ENOENT ? LaunchResult::kFileNotFound : LaunchResult::kFailed;
}

bool OwnedProcess::Running() {
    if (pid_ > 0 && Reaped(pid_, WNOHANG)) pid_ = -1;
    return pid_ > 0;
}

void OwnedProcess::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
    while (!Reaped(pid_, WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            Reaped(pid_, 0);
            break;
        }
        std::this_thread::sleep_for(kReapPoll);
    }
    pid_ = -1;
}

}  // namespace plat
