#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/side.h"

namespace app {

// "%02d:%02d:%02d" of a count of seconds; hours grow past two digits.
std::string FormatClockTime(int64_t seconds);

// The two-sided game clock without its drawing: each side's used seconds,
// counted up or down from a limit, on an injected source of whole seconds
// (monotonic, so that changing the calendar never charges anyone).
class ClockModel {
public:
    using SecondsSource = std::function<int64_t()>;
    enum class State { kRunning, kPaused, kStopped };

    // Without a source the window system's monotonic clock is used.
    explicit ClockModel(SecondsSource now = {});

    // Both sides back to 0 and the flag down; the side that runs keeps
    // running from now; the next switch charges nothing.
    void Reset();
    // Charges the other side's stint and starts side's.
    void SwitchTo(engine::Side side);
    // Only a running clock pauses; only a paused clock resumes. A stopped
    // clock (end of game, flag fall) resumes by starting a new stint.
    void Pause();
    void Resume();
    void TogglePause();
    void Stop();
    void SetCountUp(engine::Side side);
    // A countdown of seconds for side, its used time starting again at 0.
    void SetLimit(int64_t seconds, engine::Side side);

    // One update of the running side. True exactly once, when a countdown
    // reaches zero: the flag falls and the clock stops.
    bool Tick();

    // Seconds to show for the running side including its stint (what a tick shows).
    int64_t RunningShown() const;
    // Seconds to show for a side without its running stint (what a redraw
    // shows); a paused stint is shown.
    int64_t Shown(engine::Side side) const;

    int64_t GetUsed(engine::Side side) const { return used_[Index(side)]; }
    int64_t GetLimit(engine::Side side) const { return limit_[Index(side)]; }
    bool IsCountdown(engine::Side side) const { return countdown_[Index(side)]; }
    bool IsRunning() const { return state_ == State::kRunning; }
    State GetState() const { return state_; }
    bool HasFired() const { return fired_; }
    engine::Side GetSide() const { return side_; }
    // Seconds of the running side's current stint.
    int64_t Stint() const;

    // Told when the clock starts or stops running: only a running clock
    // needs its display brought up to date every second.
    std::function<void(bool running)> on_running_changed;

private:
    void SetState(State state);
    static int Index(engine::Side side) { return side == engine::kWhite ? 1 : 0; }
    int64_t Now() const;

    SecondsSource now_;
    State state_ = State::kRunning;
    bool first_period_ = false;
    bool fired_ = false;
    int64_t used_[2] = {0, 0};
    int64_t start_ = 0;         // calendar start of the running stint
    int64_t paused_stint_ = 0;  // the stint's seconds while paused
    int64_t limit_[2] = {0, 0};
    bool countdown_[2] = {false, false};
    engine::Side side_ = engine::kWhite;
};

}  // namespace app
