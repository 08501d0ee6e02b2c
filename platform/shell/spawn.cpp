#include "platform/shell/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace plat::detail {
namespace {

std::vector<char*> ArgumentList(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// In the forked child, so only async-signal-safe calls: the signal state
// SpawnChild gives, the tie to the parent, then the program. A failure's
// errno goes back through `report`, which exec closes on success.
[[noreturn]] void BecomeTiedChild(const char* file, char* const* args, pid_t parent, int report) {
    sigset_t none;
    sigemptyset(&none);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int error = 0;
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        error = errno;
    else if (getppid() != parent)  // the parent ended before the tie was made
        error = ESRCH;
    else
        execv(file, args);
    if (error == 0) error = errno;
    [[maybe_unused]] ssize_t n = write(report, &error, sizeof error);
    _exit(127);
}

}  // namespace

int SpawnChild(const std::string& file, const std::vector<std::string>& argv, bool search_path, pid_t& pid) {
    std::vector<char*> args = ArgumentList(argv);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);  // our threads may block signals
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    const int error = search_path ? posix_spawnp(&pid, file.c_str(), nullptr, &attr, args.data(), environ)
                                  : posix_spawn(&pid, file.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

int SpawnTiedChild(const std::string& file, const std::vector<std::string>& argv, pid_t& pid) {
    std::vector<char*> args = ArgumentList(argv);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) BecomeTiedChild(file.c_str(), args.data(), parent, report[1]);
    const int fork_error = errno;
    close(report[1]);
    int error = pid < 0 ? fork_error : 0;
    if (pid > 0) {
        ssize_t n;
        while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (n != static_cast<ssize_t>(sizeof error)) error = 0;  // closed by a successful exec
    }
    close(report[0]);
    if (error != 0 && pid > 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
    return error;
}

}  // namespace plat::detail
