/*
 * Works out the time each side has used without a timer of its own: the stint in progress is the
 * time source's reading minus start_, and it is added to used_ only by a switch or a fallen flag.
 * Pause sets the stint aside and Resume takes it up again. Tick has to be called regularly, or
 * nobody notices that a countdown has run out.
 */
#include "app/document/clock_model.h"

#include <cstdio>
#include <utility>

#include "platform/time/clock.h"

namespace app {

namespace {
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMsPerSecond = 1000;
}  // namespace

std::string FormatClockTime(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    // 3725 seconds give 01:02:05.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / kSecondsPerHour),
                  static_cast<long long>(seconds % kSecondsPerHour / kSecondsPerMinute),
                  static_cast<long long>(seconds % kSecondsPerMinute));
    return text;
}

ClockModel::ClockModel(SecondsSource now) : now_(std::move(now)) { start_ = Now(); }

int64_t ClockModel::Now() const { return now_ ? now_() : plat::NowMs() / kMsPerSecond; }

void ClockModel::Reset() {
    used_[0] = used_[1] = 0;
    start_ = Now();
    paused_stint_ = 0;
    first_period_ = true;
    SetState(State::kRunning);
    fired_ = false;
}

void ClockModel::SetState(State state) {
    const bool was_running = IsRunning();
    state_ = state;
    // Called once the new state is in place, and only when running begins or ends: going from
    // paused to stopped is silent.
    if (on_running_changed && was_running != IsRunning()) on_running_changed(IsRunning());
}

int64_t ClockModel::Stint() const {
    switch (state_) {
    case State::kRunning: return Now() - start_;
    case State::kPaused: return paused_stint_;
    case State::kStopped: return 0;
    }
    return 0;
}

void ClockModel::SwitchTo(engine::Side side) {
    // The mover's stint is charged as it stood: a paused stint without the
    // pause, a stopped clock nothing at all.
    const engine::Side mover = engine::OtherSide(side);
    // A switch to the side that already has the clock charges nothing, and its stint starts
    // afresh.
    if (!first_period_ && side_ == mover) used_[Index(mover)] += Stint();
    first_period_ = false;
    paused_stint_ = 0;
    start_ = Now();
    side_ = side;
    SetState(State::kRunning);
}

void ClockModel::Pause() {
    if (state_ != State::kRunning) return;
    paused_stint_ = Now() - start_;
    SetState(State::kPaused);
}

void ClockModel::Resume() {
    if (state_ == State::kRunning) return;
    // Moving the start back keeps the paused seconds: with 12 set aside and the source at 100, the
    // start becomes 88 and Stint() is 12 again at once.
    start_ = Now() - (state_ == State::kPaused ? paused_stint_ : 0);
    paused_stint_ = 0;
    SetState(State::kRunning);
}

void ClockModel::TogglePause() {
    if (IsRunning()) {
        Pause();
    } else {
        Resume();
    }
}

void ClockModel::Stop() { SetState(State::kStopped); }

void ClockModel::SetCountUp(engine::Side side) { countdown_[Index(side)] = false; }

void ClockModel::SetLimit(int64_t seconds, engine::Side side) {
    countdown_[Index(side)] = true;
    limit_[Index(side)] = seconds;
    // start_ is left alone, so a stint already in progress counts against the new limit.
    used_[Index(side)] = 0;
}

int64_t ClockModel::RunningShown() const {
    const int i = Index(side_);
    const int64_t elapsed = used_[i] + Stint();
    if (!countdown_[i]) return elapsed;
    return limit_[i] > elapsed ? limit_[i] - elapsed : 0;
}

int64_t ClockModel::Shown(engine::Side side) const {
    const int i = Index(side);
    // A paused stint is no longer running: no tick comes to show it, so a
    // redraw must.
    const int64_t used = used_[i] + (state_ == State::kPaused && side == side_ ? paused_stint_ : 0);
    if (!countdown_[i]) return used;
    return limit_[i] > used ? limit_[i] - used : 0;
}

bool ClockModel::Tick() {
    if (state_ != State::kRunning) return false;
    const int i = Index(side_);
    // With a limit of 300, 280 used and a stint of 20, nothing is left and the flag falls. fired_
    // then stays set until Reset, so it cannot fall twice.
    if (!countdown_[i] || fired_ || RunningShown() > 0) return false;
    fired_ = true;
    // Booked before the state changes, because Stint() is 0 on a stopped clock and the last
    // seconds would be lost.
    used_[i] += Stint();
    SetState(State::kStopped);
    return true;
}

}  // namespace app
