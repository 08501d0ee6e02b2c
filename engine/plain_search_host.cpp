/*
 * Gives a search its clock, timers and text output without a window system. Timers have no thread
 * of their own: they fire inside PumpOne, so a search that stops polling gets no ticks.
 */
#include "engine/plain_search_host.h"

#include <cstdio>

namespace engine {

PlainSearchHost::PlainSearchHost(int units_per_second, bool trace)
    : epoch_(std::chrono::steady_clock::now()),
      units_per_second_(units_per_second > 0 ? units_per_second : 1),
      trace_(trace) {}

int64_t PlainSearchHost::NowUnits() const {
    auto elapsed = std::chrono::steady_clock::now() - epoch_;
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    // At 60 units per second, 1.5 seconds give 1500000 * 60 / 1000000 = 90.
    return micros * units_per_second_ / 1000000;
}

int64_t PlainSearchHost::NowSeconds() { return NowUnits(); }

bool PlainSearchHost::StartSearchTimer(unsigned timer_id, SearchTimerCallback callback) {
    for (Timer& t : timers_) {
        if (t.callback == nullptr || t.id == timer_id) {
            t = Timer{timer_id, callback, NowUnits() + 1};
            return true;
        }
    }
    return false;
}

void PlainSearchHost::StopSearchTimer(unsigned timer_id) {
    for (Timer& t : timers_) {
        if (t.callback != nullptr && t.id == timer_id) t = Timer{};
    }
}

PumpResult PlainSearchHost::PumpOne() {
    // Reading the clock on every call would cost more than the search step
    // that precedes it; a tick may be late by a few hundred moves.
    if ((++calls_ & 255u) != 0) return PumpResult::Nothing;
    const int64_t now = NowUnits();
    for (Timer& t : timers_) {
        if (t.callback != nullptr && now >= t.due) {
            // Rescheduled before the callback, which may stop or restart this timer. Counting from
            // now drops missed ticks instead of replaying them.
            t.due = now + 1;
            t.callback(t.id);
            return PumpResult::Dispatched;  // one message per call
        }
    }
    return PumpResult::Nothing;
}

void PlainSearchHost::Warn(std::string_view text) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

void PlainSearchHost::Trace(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace engine
