/*
 * Waits until a descriptor is ready or a timeout passes, while messages are still dispatched. With
 * the window system running, a hidden window gets one message from a watch on the descriptor and
 * another from a watch on a timer, and the loop runs until either has set its flag. Without it, or
 * when the window cannot be created, poll does the waiting.
 */
#include "platform/net/descriptor_wait.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "platform/ui/dispatch.h"
#include "platform/ui/fd_watch.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_system.h"

namespace plat {
namespace {

constexpr MessageCode kReadyCode = msg::kFirstUser;
constexpr MessageCode kDeadlineCode = msg::kFirstUser + 1;

// A hidden window that only notes which of its two watches fired.
class WaitWindow : public Window {
public:
    bool ready = false;
    bool expired = false;

protected:
    intptr_t OnMessage(const Message& m) override {
        if (m.code == kReadyCode) ready = true;
        if (m.code == kDeadlineCode) expired = true;
        return 0;
    }
};

DescriptorWait PlainPoll(int fd, unsigned events, int timeout_ms) {
    pollfd p{fd, static_cast<short>(((events & kFdReadable) ? POLLIN : 0) | ((events & kFdWritable) ? POLLOUT : 0)), 0};
    int n;
    while ((n = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    return n == 0 ? DescriptorWait::kTimedOut : DescriptorWait::kReady;
}

// The deadline is a descriptor too, so that it passes the same filter as the
// socket notifications and wakes the wait on real time.
int MakeDeadline(int timeout_ms) {
    int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return -1;
    itimerspec spec{};
    spec.it_value.tv_sec = timeout_ms / 1000;
    // The extra nanosecond keeps the value above zero, because a zero it_value disarms the timer
    // and a timeout of 0 would never fire. 2500 ms gives 2 s and 500000001 ns.
    spec.it_value.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L + 1;
    timerfd_settime(fd, 0, &spec, nullptr);
    return fd;
}

}  // namespace

DescriptorWait WaitForDescriptor(int fd, unsigned events, int timeout_ms) {
    if (!WindowSystemRunning()) return PlainPoll(fd, events, timeout_ms);
    WaitWindow window;
    if (!window.Create(WindowParams(nullptr, Rect{0, 0, 1, 1}, 0, "wait", 0))) return PlainPoll(fd, events, timeout_ms);
    FdWatchId ready = WatchFd(fd, events, window.Handle(), kReadyCode);
    // A negative timeout sets no deadline, which matches its meaning for poll.
    int deadline = timeout_ms >= 0 ? MakeDeadline(timeout_ms) : -1;
    FdWatchId expiry = deadline >= 0 ? WatchFd(deadline, kFdReadable, window.Handle(), kDeadlineCode) : 0;
    Message m;
    while (!window.ready && !window.expired) {
        WaitNextMessage(m, kRetrieveDescriptor | kRetrievePaint);
        Dispatch(m);
    }
    UnwatchFd(ready);
    if (deadline >= 0) {
        // The watch goes before the descriptor is closed, so it never refers to a number that has
        // been closed or reused.
        UnwatchFd(expiry);
        close(deadline);
    }
    // Readiness wins when both flags are set.
    return window.ready ? DescriptorWait::kReady : DescriptorWait::kTimedOut;
}

}  // namespace plat
