#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/search_host.h"

namespace engine {

// Host for programs without a window system (measuring tools): a monotonic
// clock, no messages, a timer driven from the pump, warnings and traces to
// standard error. `units_per_second` lets a tool run the engine's
// whole-second time controls on a finer scale (10 = tenths of a second).
class PlainSearchHost : public SearchHost {
public:
    explicit PlainSearchHost(int units_per_second = 1, bool trace = false);

    int64_t NowSeconds() override;
    int UsedSeconds(int /*side*/) override { return 0; }
    void ClockTick() override {}
    bool StartSearchTimer(unsigned timer_id, SearchTimerCallback callback) override;
    void StopSearchTimer(unsigned timer_id) override;
    PumpResult PumpOne() override;
    void Warn(std::string_view text) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool Tracing() const override { return trace_; }
    void Trace(std::string_view line) override;

private:
    static constexpr int kMaxTimers = 8;
    struct Timer {
        unsigned id = 0;
        SearchTimerCallback callback = nullptr;
        int64_t due = 0;  // in clock units
    };
    int64_t NowUnits() const;

    std::chrono::steady_clock::time_point epoch_;
    int units_per_second_;
    bool trace_;
    Timer timers_[kMaxTimers];
    unsigned calls_ = 0;
};

}  // namespace engine
