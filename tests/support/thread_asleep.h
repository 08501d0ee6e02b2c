#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace qvtest {

// The kernel's scheduling state of a thread of this process: 'R' running,
// 'S' asleep in a wait, and so on; 0 when it cannot be read.
inline char ThreadState(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The thread's name, in parentheses, may itself hold blanks and parentheses.
    const size_t name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : 0;
}

// Called from another thread: waits until thread `tid` sleeps in the kernel,
// so that what the caller does next has to wake a wait that is really
// blocked. False if it never sleeps within `limit`.
inline bool WaitUntilAsleep(pid_t tid, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ThreadState(tid) != 'S') {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace qvtest
