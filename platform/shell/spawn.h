#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::detail {

// Starts `file` with `argv` (argv[0] included) through posix_spawn, never a
// shell, in a session of its own (a document's viewer outlives the game),
// with an empty signal mask and SIGPIPE and SIGTERM at their defaults.
// Returns 0 or the errno of the failed spawn (glibc reports exec failures);
// `search_path` looks `file` up along PATH.
int SpawnChild(const std::string& file, const std::vector<std::string>& argv, bool search_path, pid_t& pid);

// As SpawnChild without PATH search, but in the game's session (a
// terminal's hang-up ends both) and tied to the thread that calls it: the
// kernel sends the child SIGTERM when that thread ends, however it ends (a
// crash or SIGKILL included). posix_spawn cannot ask for that, so this one
// forks.
int SpawnTiedChild(const std::string& file, const std::vector<std::string>& argv, pid_t& pid);

}  // namespace plat::detail
