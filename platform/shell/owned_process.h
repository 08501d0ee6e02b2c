#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/launch.h"

namespace plat {

// A program started by and for its owner: it runs until Stop or until the
// owner goes, never outliving it the way a StartProgram child may. Should
// the whole game end without stopping it (killed, crashed), the kernel
// sends it SIGTERM.
class OwnedProcess {
public:
    // How long Stop waits after asking politely before it kills.
    static constexpr std::chrono::milliseconds kStopGrace{3000};

    OwnedProcess() = default;
    ~OwnedProcess() { Stop(); }
    OwnedProcess(const OwnedProcess&) = delete;
    OwnedProcess& operator=(const OwnedProcess&) = delete;

    // Starts the program file at the stored path (resolved as StartProgram
    // does, no PATH search, no shell) unless the one started before still
    // runs; then it answers kStarted and starts nothing.
    LaunchResult Start(std::string_view stored_path, const std::vector<std::string>& arguments = {});
    // Whether the program started last still runs (one that ended is reaped).
    bool Running();
    // SIGTERM, then SIGKILL once kStopGrace has passed; returns once it is
    // reaped. Nothing when none runs.
    void Stop();

private:
    pid_t pid_ = -1;
};

}  // namespace plat
