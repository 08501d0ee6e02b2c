#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::detail {

// Whether the child leaves the game's terminal session (a document's viewer
// outlives the game) or stays in it (a terminal's hang-up ends both).
enum class ChildSession { kOwn, kShared };

// Starts `file` with `argv` (argv[0] included) through posix_spawn, never a
// shell, with an empty signal mask and SIGPIPE and SIGTERM at their
// defaults. Returns 0 or the errno of the failed spawn (glibc reports exec
// failures); `search_path` looks `file` up along PATH.
int SpawnChild(const std::string& file, const std::vector<std::string>& argv, bool search_path, ChildSession session,
               pid_t& pid);

}  // namespace plat::detail
