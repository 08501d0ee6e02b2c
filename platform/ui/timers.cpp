/*
 * Keeps the timers of all windows in one flat list in the shared state and turns due entries into
 * timer messages. StartTimer adds or resets an entry, TakeTimerTick reports one due entry per
 * call, and StopTimer or TimersForget removes entries.
 */
#include <algorithm>

#include "platform/time/clock.h"
#include "platform/ui/detail/tree.h"

namespace plat {

using detail::S;

bool Window::StartTimer(int timer_id, int period_ms, TimerCallback callback) {
    if (!Alive()) return false;
    auto& timers = S().timers;
    int period = std::max(period_ms, 1);
    int64_t due = NowMs() + period;
    // Resetting in place keeps at most one entry per window and id, which FindTimer relies on.
    for (auto& t : timers) {
        if (t.window == id_ && t.id == timer_id) {
            t.period = period;
            t.due = due;
            t.callback = std::move(callback);
            return true;
        }
    }
    timers.push_back({id_, timer_id, period, due, std::move(callback)});
    return true;
}

void Window::StopTimer(int timer_id) {
    // S() throws when the system is not running, so a late stop has to return here.
    if (!detail::Running()) return;
    std::erase_if(S().timers, [&](const detail::TimerEntry& t) { return t.window == id_ && t.id == timer_id; });
}

namespace detail {

void TimersForget(WindowId window) {
    std::erase_if(S().timers, [&](const TimerEntry& t) { return t.window == window; });
}

bool TakeTimerTick(int64_t now, Message& out) {
    auto& timers = S().timers;
    TimerEntry* next = nullptr;
    for (auto& t : timers)
        if (t.due <= now && (!next || t.due < next->due)) next = &t;
    if (!next) return false;
    // Counting from now merges missed ticks: period 10, due 100 and now 135 give one tick, then
    // 145.
    next->due = now + next->period;
    out = Message{next->window, msg::kTimer, static_cast<uintptr_t>(next->id)};
    return true;
}

int64_t NextTimerDue() {
    int64_t due = -1;
    for (const auto& t : S().timers)
        if (due < 0 || t.due < due) due = t.due;
    return due;
}

const TimerEntry* FindTimer(WindowId window, int id) {
    for (const auto& t : S().timers)
        if (t.window == window && t.id == id) return &t;
    return nullptr;
}

}  // namespace detail
}  // namespace plat
