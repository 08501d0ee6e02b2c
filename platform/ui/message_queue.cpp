/*
 * Gives the user-interface thread its messages. Posts from other threads land in a mutex-guarded
 * list, while quit, input, paint and timer messages are made only when the thread asks for one.
 * Both retrieval functions go through PeekAt, which polls the backend and then tries the sources
 * in a fixed order. If that finds nothing, WaitNextMessage presents the damage, sleeps in the
 * backend and tries again.
 */
#include "platform/ui/message_queue.h"

#include <mutex>
#include <thread>

#include "platform/time/clock.h"
#include "platform/ui/detail/tree.h"

namespace plat {

using detail::S;

namespace {

constexpr int64_t kPresentIntervalMs = 16;

bool Matches(const Message& m, unsigned filter) {
    return (filter & (m.fd_watch ? kRetrieveDescriptor : kRetrievePosted)) != 0;
}

// The count mirrors the list's size, so an empty queue costs one atomic load and no lock. Messages
// the filter skips keep their place in the order.
bool TakePosted(Message& out, unsigned filter) {
    auto& s = S();
    if (s.posted_count.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard lock(s.posted_mutex);
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if (!Matches(*it, filter)) continue;
        out = *it;
        s.posted.erase(it);
        s.posted_count.store(s.posted.size(), std::memory_order_release);
        return true;
    }
    return false;
}

}  // namespace

// The lifetime mutex is taken before posted_mutex and held to the end, so the Running check and
// the use of the state fall under one lock. Taking the two in the opposite order could deadlock.
bool PostTo(WindowId window, MessageCode code, uintptr_t wparam, intptr_t lparam) {
    std::lock_guard lifetime(detail::StateLifetimeMutex());
    if (!detail::Running()) return false;
    auto& s = S();
    {
        std::lock_guard lock(s.posted_mutex);
        s.posted.push_back(Message{window, code, wparam, lparam});
        s.posted_count.store(s.posted.size(), std::memory_order_release);
    }
    detail::Wake();
    return true;
}

bool PostToThread(MessageCode code, uintptr_t wparam, intptr_t lparam) {
    return PostTo(kNoWindow, code, wparam, lparam);
}

intptr_t SendTo(WindowId window, MessageCode code, uintptr_t wparam, intptr_t lparam) {
    Window* w = WindowFromId(window);
    if (!w) return 0;
    Message m{window, code, wparam, lparam};
    m.time = NowMs();
    detail::BusyGuard guard(*w);
    return w->WindowProc(m);
}

// A flag, not a list entry: a second request before the first is retrieved replaces the exit code,
// and one kQuit comes out.
void RequestQuit(int exit_code) {
    auto& s = S();
    s.quit_pending = true;
    s.quit_code = exit_code;
}

namespace {

bool PeekAt(Message& out, unsigned filter, int64_t now) {
    auto& s = S();
    // Native input and descriptors are looked at once per millisecond at
    // most: the engine's pump calls this after every move it examines.
    if (now != s.last_poll_ms) {
        s.last_poll_ms = now;
        s.backend->PollInput();
        if (detail::HasWatches()) detail::PollDescriptorsNow();
        // Limits composing while the pump is busy: after a present at 100 ms, damage is left until
        // a poll at 116 ms or later.
        if (detail::HasDamage() && now - s.last_present_ms >= kPresentIntervalMs) detail::ComposeAndPresent();
    }
    bool found = false;
    if (filter & (kRetrievePosted | kRetrieveDescriptor)) found = TakePosted(out, filter);
    if (!found && (filter & kRetrievePosted) && s.quit_pending) {
        s.quit_pending = false;
        out = Message{kNoWindow, msg::kQuit, static_cast<uintptr_t>(s.quit_code)};
        found = true;
    }
    if (!found && (filter & kRetrieveInput)) found = detail::TakeInputMessage(out);
    if (!found && (filter & kRetrievePaint)) {
        if (Window* w = detail::NextWindowToPaint()) {
            out = Message{w->Handle(), msg::kPaint};
            found = true;
        }
    }
    if (!found && (filter & kRetrieveTimer)) found = detail::TakeTimerTick(now, out);
    if (found) out.time = now;
    return found;
}

}  // namespace

// The coarse clock keeps this cheap for the engine's pump; a timer may tick
// a few milliseconds late, which timers allow.
bool TakeNextMessage(Message& out, unsigned filter) { return PeekAt(out, filter, CurrentClock().CoarseNowMs()); }

bool WaitNextMessage(Message& out, unsigned filter) {
    auto& s = S();
    std::vector<pollfd> fds;
    for (;;) {
        // The precise time here, so that a wait for a timer ends when it is due.
        if (PeekAt(out, filter, NowMs())) return out.code != msg::kQuit;
        detail::ComposeAndPresent();
        int64_t deadline = (filter & kRetrieveTimer) ? detail::NextTimerDue() : -1;
        detail::CollectPollSet(fds);
        // Other descriptors could otherwise keep ending the wait with notifications this filter
        // does not take.
        if (!(filter & kRetrieveDescriptor)) fds.resize(1);
        s.backend->Wait(deadline, fds);
        detail::HandlePollResults(fds);
        // Forces the next PeekAt to poll, even if the wait ended within the millisecond of the
        // last poll.
        s.last_poll_ms = -1;
    }
}

}  // namespace plat
