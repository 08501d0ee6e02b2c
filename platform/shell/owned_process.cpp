/*
 * Runs at most one child at a time, with pid_ as the only state: positive until the child is known
 * to be reaped, -1 otherwise. Start and Stop both go through Running first, which collects a child
 * that ended by itself. Nothing here locks, so calls on one object must not overlap.
 */
#include "platform/shell/owned_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/path_resolution.h"
#include "platform/shell/spawn.h"

namespace plat {
namespace {

constexpr std::chrono::milliseconds kReapPoll{10};

bool Reaped(pid_t pid, int flags) {
    pid_t r;
    while ((r = waitpid(pid, nullptr, flags)) < 0 && errno == EINTR) {
    }
    // With WNOHANG a living child gives 0. ECHILD means no such child is left to wait for, so it
    // counts as gone.
    return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace

LaunchResult OwnedProcess::Start(std::string_view stored_path, const std::vector<std::string>& arguments) {
    if (Running()) return LaunchResult::kStarted;
    const std::string path = ResolvePath(stored_path).string();
    if (!FileExists(path)) return LaunchResult::kFileNotFound;
    pid_t pid = -1;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Ties the child to the calling thread, which must therefore live as long as the program
    // should.
    const int error = detail::SpawnTiedChild(path, argv, pid);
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
            // Blocks, but SIGKILL cannot be caught or ignored.
            Reaped(pid_, 0);
            break;
        }
        std::this_thread::sleep_for(kReapPoll);
    }
    pid_ = -1;
}

}  // namespace plat
