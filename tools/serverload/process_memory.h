#pragma once
#include <sys/types.h>

#include <fstream>
#include <string>
#include <utility>

namespace serverload {

// A process's resident memory now and at its peak, in KiB, from /proc.
inline std::pair<long, long> ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long rss = 0, peak = 0;
    while (status >> key) {
        if (key == "VmRSS:") status >> rss;
        if (key == "VmHWM:") status >> peak;
    }
    return {rss, peak};
}

}  // namespace serverload
