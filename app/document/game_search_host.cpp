/*
 * Connects a running search to the window system and the game. PumpOne takes one queued message at
 * a time so that windows keep working while the engine thinks, and timers on a hidden window call
 * the engine back. A quit or close message ends the search first and is issued again for the loop
 * outside it.
 */
#include "app/document/game_search_host.h"

#include <string>
#include <utility>

#include "app/document/clock_model.h"
#include "platform/time/clock.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"

namespace app {

namespace {
constexpr int64_t kMsPerSecond = 1000;
constexpr int kSearchTimerMs = 1000;
}  // namespace

// A hidden window that owns the search's one-second timers.
class GameSearchHost::TimerWindow : public plat::Window {
public:
    bool Start(unsigned id, engine::SearchTimerCallback callback) {
        return StartTimer(static_cast<int>(id), kSearchTimerMs,
                          [callback](plat::Window&, int timer_id) { callback(static_cast<unsigned>(timer_id)); });
    }
};

GameSearchHost::GameSearchHost(const ClockModel& clock, std::function<void()> tick)
    : clock_(clock), tick_(std::move(tick)) {}

// Defined here because destroying timers_ needs the complete TimerWindow type, which the header
// only declares.
GameSearchHost::~GameSearchHost() = default;

int64_t GameSearchHost::NowSeconds() { return plat::NowMs() / kMsPerSecond; }

int GameSearchHost::UsedSeconds(int side) { return static_cast<int>(clock_.GetUsed(side)); }

void GameSearchHost::ClockTick() {
    if (tick_) tick_();
}

GameSearchHost::TimerWindow* GameSearchHost::Timers() {
    if (!timers_) {
        auto window = std::make_unique<TimerWindow>();
        // The window is stored only after Create succeeds, so a failure leaves timers_ null and
        // the next start tries again.
        if (!window->Create({nullptr, plat::Rect{}, 0, "search timers", 0})) return nullptr;
        timers_ = std::move(window);
    }
    return timers_.get();
}

bool GameSearchHost::StartSearchTimer(unsigned timer_id, engine::SearchTimerCallback callback) {
    TimerWindow* window = Timers();
    return window && window->Start(timer_id, callback);
}

void GameSearchHost::StopSearchTimer(unsigned timer_id) {
    // Tests timers_ directly, since Timers() would create the window just to stop a timer in it.
    if (timers_) timers_->StopTimer(static_cast<int>(timer_id));
}

engine::PumpResult GameSearchHost::PumpOne() {
    plat::Message m;
    if (!plat::TakeNextMessage(m)) return engine::PumpResult::Nothing;
    if (m.code == plat::msg::kQuit) {
        // The loop that owns the quit request sees it again; the search ends.
        plat::RequestQuit(static_cast<int>(m.wparam));
        return engine::PumpResult::Quit;
    }
    if (m.code == plat::msg::kClose || m.code == plat::msg::kDestroy) {
        // A close request while the engine thinks: the search ends first and
        // the request is handled once it has unwound.
        plat::PostTo(m.window, plat::msg::kClose);
        return engine::PumpResult::Quit;
    }
    plat::TranslateAndDispatch(m);
    return engine::PumpResult::Dispatched;
}

void GameSearchHost::Warn(std::string_view text) {
    if (warn) {
        warn(text);
        return;
    }
    plat::ShowMessageBox(text, "", plat::MessageBoxButtons::Ok);
}

void GameSearchHost::BeginWaitCursor() {
    // Only the outermost call changes the pointer: two nested pairs take the depth through 1, 2,
    // 1, 0, and the arrow comes back at 0.
    if (wait_depth_++ == 0) plat::SetPointerShape(plat::CursorShape::Wait);
}

void GameSearchHost::EndWaitCursor() {
    // An end without a matching begin is ignored, so the depth can't go negative.
    if (wait_depth_ > 0 && --wait_depth_ == 0) plat::SetPointerShape(plat::CursorShape::Arrow);
}

}  // namespace app
