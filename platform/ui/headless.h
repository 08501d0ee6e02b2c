#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/backend.h"
#include "platform/ui/input_event.h"

namespace plat {

// A backend without a native window: the desktop is a surface in memory,
// input is scripted and time is virtual (it jumps to the next timer or
// scheduled input whenever the system would wait).
class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(Size desktop = {1024, 768});
    ~HeadlessBackend() override;

    VirtualClock& Clock() { return clock_; }
    // Queues `event` when the virtual clock reaches at_ms.
    void Schedule(int64_t at_ms, const InputEvent& event);
    // Earliest scheduled input, or -1.
    int64_t NextScheduled() const;
    // Called when a wait would block with no timer, no scheduled input and
    // no descriptor: it may queue input and return true. Without it (or when
    // it returns false) the wait fails with an exception after two real
    // seconds of quiet, instead of hanging the test.
    void SetIdleHook(std::function<bool()> hook) { idle_hook_ = std::move(hook); }

    const Surface& Screen() const { return screen_; }
    int PresentCount() const { return present_count_; }
    const std::vector<Rect>& LastDamage() const { return last_damage_; }
    int WarningCount() const { return warnings_; }
    CursorShape Cursor() const { return cursor_; }

    Size DesktopSize() const override { return screen_.GetSize(); }
    SurfaceView ScreenBuffer() override { return screen_.View(); }
    void Present(std::span<const Rect> damage) override;
    void PollInput() override;
    void Wait(int64_t deadline_ms, std::span<pollfd> fds) override;
    void SetPointerShape(CursorShape shape) override { cursor_ = shape; }
    void SoundWarning() override { ++warnings_; }

private:
    struct Scheduled {
        int64_t at;
        InputEvent event;
    };
    bool DeliverDue();

    VirtualClock clock_;
    Surface screen_;
    std::vector<Scheduled> scheduled_;
    std::function<bool()> idle_hook_;
    int present_count_ = 0;
    std::vector<Rect> last_damage_;
    int warnings_ = 0;
    CursorShape cursor_ = CursorShape::Arrow;
};

// Runs the window system on a headless backend for the lifetime of the
// object: the usual frame of a test.
class HeadlessSession {
public:
    explicit HeadlessSession(Size desktop = {1024, 768});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    HeadlessBackend& Backend() { return *backend_; }
    VirtualClock& Clock() { return backend_->Clock(); }
    int64_t Now() const { return backend_->Clock().NowMs(); }

    // Dispatches until nothing is due at the current time.
    void RunUntilIdle();
    // Dispatches while moving virtual time forward through timers and
    // scheduled input, up to Now() + ms.
    void RunFor(int64_t ms);
    void RunUntil(int64_t at_ms);
    // How often RunFor/RunUntil moved time on to a timer that was due: the
    // wake-ups a real loop would have had for timers. An idle program has none.
    int TimerWakeups() const { return timer_wakeups_; }

    // Input, queued at once (desktop coordinates).
    void MoveMouse(Point p);
    void Press(Point p, unsigned modifiers = 0);
    void Release(Point p, unsigned modifiers = 0);
    void Click(Point p, unsigned modifiers = 0);
    // Key down then up; `character` is what the key types (-1: nothing).
    void PressKey(Key key, unsigned modifiers = 0, int character = -1);
    // One character message per byte.
    void Type(std::string_view text);

    bool SaveScreenshot(const std::string& path) const;

private:
    HeadlessBackend* backend_;
    int timer_wakeups_ = 0;
};

}  // namespace plat
