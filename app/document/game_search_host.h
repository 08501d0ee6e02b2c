#pragma once
#include <functional>
#include <memory>

#include "engine/search_host.h"
#include "platform/ui/window.h"

namespace app {

class ClockModel;

// The engine's way into the game: the window system's queue for its pump,
// a window timer for its one-second tick, the game clock, the wait cursor
// and a message box for warnings.
class GameSearchHost : public engine::SearchHost {
public:
    // tick runs once a second of the engine's thinking (the clock's tick).
    GameSearchHost(const ClockModel& clock, std::function<void()> tick);
    ~GameSearchHost() override;

    int64_t NowSeconds() override;
    int UsedSeconds(int side) override;
    void ClockTick() override;
    bool StartSearchTimer(unsigned timer_id, engine::SearchTimerCallback callback) override;
    void StopSearchTimer(unsigned timer_id) override;
    engine::PumpResult PumpOne() override;
    void Warn(std::string_view text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    // Warnings go here instead of a message box when set (tests).
    std::function<void(std::string_view)> warn;

private:
    class TimerWindow;
    TimerWindow* Timers();

    const ClockModel& clock_;
    std::function<void()> tick_;
    std::unique_ptr<TimerWindow> timers_;
    int wait_depth_ = 0;
};

}  // namespace app
