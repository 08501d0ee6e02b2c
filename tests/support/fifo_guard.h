#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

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

// For code that must run on the test's own thread: while it lives, a
// reader still blocked on the FIFO after a few seconds is let go by opening
// the writing end, so a failing test ends instead of hanging. released()
// tells whether that was needed.
class FifoRelease {
public:
    explicit FifoRelease(std::filesystem::path fifo) : fifo_(std::move(fifo)), watcher_([this] { Watch(); }) {}
    ~FifoRelease() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;
    bool released() const { return released_; }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
        // Fails while no reader has the FIFO open; the reader may be on its way.
        while (!done_) {
            const int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                close(fd);
                released_ = true;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; });
        }
    }

    std::filesystem::path fifo_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::atomic<bool> released_{false};
    std::thread watcher_;
};

}  // namespace qvtest
