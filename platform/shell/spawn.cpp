#include "platform/shell/spawn.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace plat::detail {

int SpawnChild(const std::string& file, const std::vector<std::string>& argv, bool search_path, ChildSession session,
               pid_t& pid) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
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
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (session == ChildSession::kOwn) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);

    const int error = search_path ? posix_spawnp(&pid, file.c_str(), nullptr, &attr, args.data(), environ)
                                  : posix_spawn(&pid, file.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return error;
}

}  // namespace plat::detail
