#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// What a pump call took from the window system's queue.
enum class PumpResult {
    Nothing,     // the queue was empty
    Dispatched,  // one message was dispatched (handlers may have run nested)
    Quit,        // a quit, destroy or close request: the host has already re-posted
                 // it where it belongs, the search must abort
};

// Called by the host when a search timer ticks; the id is the one given to
// StartSearchTimer.
using SearchTimerCallback = void (*)(unsigned timer_id);

// The only way the search reaches the window system and the game's clock.
// The application supplies the real one; tests use a fake on virtual time;
// tools use PlainSearchHost.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // Whole seconds of a monotonic clock.
    virtual int64_t NowSeconds() = 0;

    // Seconds the side (1 White, 0 Black) has used in its current period.
    virtual int UsedSeconds(int side) = 0;
    // One second of the engine's thinking has passed.
    virtual void ClockTick() = 0;

    // A timer that calls back once a second with the given id until stopped;
    // callbacks arrive only from inside a pump (or another message loop).
    // After StopSearchTimer returns no callback for that id arrives.
    virtual bool StartSearchTimer(unsigned timer_id, SearchTimerCallback callback) = 0;
    virtual void StopSearchTimer(unsigned timer_id) = 0;

    // Takes and dispatches at most one waiting message.
    virtual PumpResult PumpOne() = 0;

    // A modal warning box with an empty caption.
    virtual void Warn(std::string_view text) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Trace lines cost nothing unless a host asks for them.
    virtual bool Tracing() const { return false; }
    virtual void Trace(std::string_view /*line*/) {}

    // Statistics after a foreground search (depth of the last iteration,
    // evaluations); nothing shows them yet.
    virtual void ShowSearchStatistics(int /*depth*/, int64_t /*evaluations*/) {}
};

}  // namespace engine
