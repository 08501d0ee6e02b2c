/*
 * Gives a search a controllable clock, timers and message pump, and records what the search asked
 * for. PumpOne drives it: it counts the call, may advance the clock and queue a tick for each
 * running timer, then lets the hook answer, and delivers a queued tick only if the hook returned
 * Nothing. Tests set the public fields beforehand and read the counters and texts afterwards.
 */
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/search_host.h"

namespace engine::testing {

// Virtual time for searches: the clock advances one second every
// `pumps_per_second` pump calls, due timer ticks are delivered one per pump
// call, and a hook can run code inside the pump (nested commands and
// searches) or hand back a quit request.
class FakeSearchHost : public SearchHost {
public:
    // With the default 0 the clock stands still and no ticks fall due, unless a test changes now
    // itself.
    explicit FakeSearchHost(int pumps_per_second = 0) : pumps_per_second_(pumps_per_second) {}

    int64_t NowSeconds() override { return now; }
    int UsedSeconds(int side) override { return used[side]; }
    void ClockTick() override { ++ticks; }
    bool StartSearchTimer(unsigned id, SearchTimerCallback callback) override {
        // A refused start registers nothing and leaves timers_started unchanged.
        if (timers_fail) return false;
        timers_[id] = callback;
        ++timers_started;
        return true;
    }
    void StopSearchTimer(unsigned id) override {
        timers_.erase(id);
        ++timers_stopped;
    }
    PumpResult PumpOne() override {
        ++pumps;
        // With 3 pumps per second, calls 3, 6 and 9 each add a second.
        if (pumps_per_second_ > 0 && pumps % pumps_per_second_ == 0) {
            ++now;
            for (const auto& [id, callback] : timers_) due_.push_back(id);
        }
        if (hook) {
            const PumpResult r = hook(pumps);
            // A hook result ends the call early; queued ticks wait for a later call.
            if (r != PumpResult::Nothing) return r;
        }
        while (!due_.empty()) {
            const unsigned id = due_.front();
            // Removed before the callback runs, so a nested PumpOne cannot deliver the same tick
            // again.
            due_.erase(due_.begin());
            const auto it = timers_.find(id);
            // A timer stopped after its tick was queued is skipped, and the loop tries the next
            // one.
            if (it != timers_.end()) {
                it->second(id);
                return PumpResult::Dispatched;
            }
        }
        return PumpResult::Nothing;
    }
    void Warn(std::string_view text) override { warnings.emplace_back(text); }
    void BeginWaitCursor() override {
        ++cursor_depth;
        ++cursor_shown;
    }
    bool Tracing() const override { return tracing; }
    void Trace(std::string_view line) override { trace.emplace_back(line); }
    void EndWaitCursor() override { --cursor_depth; }

    std::function<PumpResult(long call)> hook;
    int64_t now = 1000;
    int used[2] = {0, 0};
    long pumps = 0;
    int ticks = 0;
    int timers_started = 0;
    int timers_stopped = 0;
    bool timers_fail = false;
    int cursor_depth = 0;
    int cursor_shown = 0;
    std::vector<std::string> warnings;
    bool tracing = false;
    std::vector<std::string> trace;

    size_t ActiveTimers() const { return timers_.size(); }

private:
    int pumps_per_second_;
    std::map<unsigned, SearchTimerCallback> timers_;
    std::vector<unsigned> due_;
};

}  // namespace engine::testing
