/*
 * Runs the window system without a real display, on a virtual clock that moves only when told to.
 * The backend keeps scheduled input in time order and queues it once the clock reaches it. Time
 * advances in two places: in Wait, when a program's own loop would block, and in the session's
 * RunUntil, which steps from one timer or input to the next. The session's mouse and key methods
 * only queue events; a later run handles them.
 */
#include "platform/ui/headless.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gfx/png_writer.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"

namespace plat {

HeadlessBackend::HeadlessBackend(Size desktop) : screen_(desktop) { InstallClock(&clock_); }

HeadlessBackend::~HeadlessBackend() {
    // A clock that someone else installed in the meantime is left in place.
    if (&CurrentClock() == &clock_) InstallClock(nullptr);
}

void HeadlessBackend::Schedule(int64_t at_ms, const InputEvent& event) {
    // upper_bound places an event after those with the same time, so equal times keep the order of
    // scheduling: a second event at 10 goes between 10 and 20.
    auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), at_ms,
                               [](int64_t t, const Scheduled& s) { return t < s.at; });
    scheduled_.insert(at, {at_ms, event});
}

int64_t HeadlessBackend::NextScheduled() const { return scheduled_.empty() ? -1 : scheduled_.front().at; }

bool HeadlessBackend::DeliverDue() {
    bool any = false;
    while (!scheduled_.empty() && scheduled_.front().at <= clock_.NowMs()) {
        QueueInput(scheduled_.front().event);
        scheduled_.erase(scheduled_.begin());
        any = true;
    }
    return any;
}

void HeadlessBackend::Present(std::span<const Rect> damage) {
    ++present_count_;
    last_damage_.assign(damage.begin(), damage.end());
}

void HeadlessBackend::PollInput() { DeliverDue(); }

void HeadlessBackend::Wait(int64_t deadline_ms, std::span<pollfd> fds) {
    if (DeliverDue()) return;
    int64_t next = NextScheduled();
    // A negative value means none, and otherwise the earlier one wins: deadline 50 with input at
    // 30 gives 30, deadline -1 with input at 30 also gives 30, and both at -1 leave the target
    // negative.
    int64_t target = deadline_ms < 0 ? next : (next < 0 ? deadline_ms : std::min(deadline_ms, next));
    if (target < 0) {
        if (idle_hook_ && idle_hook_()) return;
        // Only another thread or a descriptor can end this wait now.
        if (poll(fds.data(), fds.size(), 2000) > 0) return;
        // Throwing after two seconds of real time makes a stuck test fail instead of hanging.
        throw std::runtime_error("headless window system: waiting with nothing to wait for");
    }
    // Descriptors (sockets served by a thread of the test) get a moment of
    // real time before virtual time jumps.
    int real_ms = fds.size() > 1 ? 2 : 0;
    // A ready descriptor ends the wait with the clock unmoved, so its message is handled before
    // virtual time passes.
    if (poll(fds.data(), fds.size(), real_ms) > 0) return;
    clock_.AdvanceTo(target);
    DeliverDue();
}

HeadlessSession::HeadlessSession(Size desktop) {
    auto backend = std::make_unique<HeadlessBackend>(desktop);
    // Ownership moves on in the next line; this plain pointer is kept for access to the backend
    // while the window system runs.
    backend_ = backend.get();
    StartWindowSystem(std::move(backend));
}

HeadlessSession::~HeadlessSession() { StopWindowSystem(); }

void HeadlessSession::RunUntilIdle() {
    while (PumpOne()) {
    }
    detail::ComposeAndPresent();  // as a real loop does before it waits
}

void HeadlessSession::RunFor(int64_t ms) { RunUntil(Now() + ms); }

void HeadlessSession::RunUntil(int64_t at_ms) {
    for (;;) {
        RunUntilIdle();
        // A pending quit ends the run early and leaves the clock where it is, short of `at_ms`.
        if (detail::S().quit_pending) return;
        int64_t timer = detail::NextTimerDue();
        int64_t input = backend_->NextScheduled();
        int64_t next = timer < 0 ? input : (input < 0 ? timer : std::min(timer, input));
        // For `at_ms` 100 with timers due at 30 and 130, the clock goes to 30 and the tick is
        // handled; 130 then lies beyond the end, so the loop stops and the clock is set to 100.
        if (next < 0 || next > at_ms) break;
        // Counts a step also when input falls due at the same moment as the timer.
        if (next == timer) ++timer_wakeups_;
        Clock().AdvanceTo(next);
    }
    Clock().AdvanceTo(at_ms);
    RunUntilIdle();
}

void HeadlessSession::MoveMouse(Point p) { QueueInput({InputEvent::Kind::MouseMove, p}); }

void HeadlessSession::Press(Point p, unsigned modifiers) {
    // The move comes first, so the pointer is already at `p` when the button event is handled.
    QueueInput({InputEvent::Kind::MouseMove, p, Key::None, modifiers});
    QueueInput({InputEvent::Kind::ButtonDown, p, Key::None, modifiers});
}

void HeadlessSession::Release(Point p, unsigned modifiers) {
    QueueInput({InputEvent::Kind::MouseMove, p, Key::None, modifiers});
    QueueInput({InputEvent::Kind::ButtonUp, p, Key::None, modifiers});
}

void HeadlessSession::Click(Point p, unsigned modifiers) {
    Press(p, modifiers);
    Release(p, modifiers);
}

void HeadlessSession::PressKey(Key key, unsigned modifiers, int character) {
    QueueInput({InputEvent::Kind::KeyDown, {}, key, modifiers, character});
    QueueInput({InputEvent::Kind::KeyUp, {}, key, modifiers});
}

void HeadlessSession::Type(std::string_view text) {
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 arrives as 233, not -23.
    // Each byte is an event of its own.
    for (unsigned char c : text) QueueInput({InputEvent::Kind::Character, {}, Key::None, 0, c});
}

bool HeadlessSession::SaveScreenshot(const std::string& path) const {
    // Brings damage not yet presented to the screen surface, so the picture matches what has been
    // drawn.
    detail::ComposeAndPresent();
    return WritePng(path, backend_->Screen().View());
}

}  // namespace plat
