/*
 * Connects file descriptors to the message queue by way of poll. CollectPollSet lists the wake
 * descriptor and the armed watches, and HandlePollResults expects that same layout back and posts
 * a message for each ready watch. The `armed` flag links the two: posting clears it and
 * RearmFdWatch sets it, since poll would otherwise report the same unread data on every turn.
 */
#include "platform/ui/fd_watch.h"

#include <unistd.h>

#include <algorithm>

#include "platform/ui/detail/tree.h"

namespace plat {

using detail::S;

FdWatchId WatchFd(int fd, unsigned events, WindowId target, MessageCode code) {
    auto& s = S();
    FdWatchId id = s.next_watch_id++;
    s.fd_watches.push_back({id, fd, events, target, code, true});
    return id;
}

void UnwatchFd(FdWatchId id) {
    // Tested before S() is used, so a call made while the window system is not running does
    // nothing.
    if (!detail::Running()) return;
    std::erase_if(S().fd_watches, [&](const detail::FdWatchEntry& w) { return w.id == id; });
}

void RearmFdWatch(FdWatchId id) {
    if (!detail::Running()) return;
    for (auto& w : S().fd_watches)
        if (w.id == id) w.armed = true;
}

namespace detail {

void FdWatchesForget(WindowId window) {
    std::erase_if(S().fd_watches, [&](const FdWatchEntry& w) { return w.target == window; });
}

bool HasWatches() { return !S().fd_watches.empty(); }

void CollectPollSet(std::vector<pollfd>& fds) {
    auto& s = S();
    fds.clear();
    fds.push_back({s.wake_fd, POLLIN, 0});
    for (const auto& w : s.fd_watches) {
        if (!w.armed) continue;
        // A watch that asks for neither event stays in the set, because poll reports hangup and
        // errors unasked.
        short events = 0;
        if (w.events & kFdReadable) events |= POLLIN;
        if (w.events & kFdWritable) events |= POLLOUT;
        fds.push_back({w.fd, events, 0});
    }
}

void HandlePollResults(const std::vector<pollfd>& fds) {
    auto& s = S();
    if (!fds.empty() && (fds[0].revents & POLLIN)) {
        uint64_t count;
        // Reads until nothing is left, so several wakes end as one and the next poll does not
        // return at once. The descriptor has to be non-blocking, or the last read would hang.
        while (read(s.wake_fd, &count, sizeof count) > 0) {
        }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        for (auto& w : s.fd_watches) {
            // Matched by descriptor and not by position, since resting watches are missing from
            // `fds` and the indices differ.
            if (!w.armed || w.fd != fds[i].fd) continue;
            unsigned seen = 0;
            // A hangup counts as readable too, so a handler that reads will meet the end of the
            // data: POLLHUP alone gives 1 | 4 = 5.
            if (fds[i].revents & (POLLIN | POLLHUP)) seen |= kFdReadable;
            if (fds[i].revents & POLLOUT) seen |= kFdWritable;
            if (fds[i].revents & POLLHUP) seen |= kFdHangup;
            if (fds[i].revents & (POLLERR | POLLNVAL)) seen |= kFdError;
            w.armed = false;
            Message m{w.target, w.code, static_cast<uintptr_t>(w.fd), static_cast<intptr_t>(seen)};
            m.fd_watch = w.id;
            // Other threads post to this queue as well; the count is stored under the same lock so
            // that it matches the queue.
            std::lock_guard lock(s.posted_mutex);
            s.posted.push_back(m);
            s.posted_count.store(s.posted.size());
        }
    }
}

void PollDescriptorsNow() {
    static thread_local std::vector<pollfd> fds;
    CollectPollSet(fds);
    if (poll(fds.data(), fds.size(), 0) > 0) HandlePollResults(fds);
}

void Wake() {
    uint64_t one = 1;
    [[maybe_unused]] auto n = write(S().wake_fd, &one, sizeof one);
}

}  // namespace detail
}  // namespace plat
