#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

namespace qvtest {

// Runs read_it, which reads from a FIFO that has no writer, and says whether
// it returned in time. A reader that blocks is let go by opening the FIFO's
// writing end, so a failing test ends instead of hanging.
inline bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& read_it) {
    auto done = std::async(std::launch::async, read_it);
    const bool in_time = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!in_time) close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    done.get();
    return in_time;
}

}  // namespace qvtest
