#pragma once
#include "platform/ui/detail/state.h"

namespace plat {

// The window system's access to a window's private state.
struct WindowAccess {
    static Rect& Invalid(Window& w) { return w.invalid_; }
    static bool& ErasePending(Window& w) { return w.erase_pending_; }
    static Surface* Backing(const Window& w) { return w.backing_.get(); }
    static std::shared_ptr<Surface> BackingRef(const Window& w) { return w.backing_; }
    static std::vector<Window*>& Children(Window& w) { return w.children_; }
    static bool Destroying(const Window& w) { return w.destroying_; }
    static bool EraseBackground(Window& w, Canvas& c) { return w.OnEraseBackground(c); }
    static void Paint(Window& w, Canvas& c) { w.OnPaint(c); }
    static void Finish(Window& w) { w.Finish(); }
    static bool IsCaptionAt(const Window& w, Point p) { return w.IsCaptionAt(p); }
};

namespace detail {

// Position of the window's client origin in its top-level backing surface.
Point OriginInTopLevel(const Window& w);
// Pixels of the top-level backing the window may draw on (top-level coordinates).
Region VisibleRegion(const Window& w);

// Marks part of a top-level window (its coordinates) as changed on screen.
void AddDamage(const Window& top, const Rect& area);
void AddScreenDamage(const Rect& screen_area);
bool HasDamage();
void ComposeAndPresent();

void InvalidateTree(Window& w, const Rect& client_area, bool erase);
Window* NextWindowToPaint();
void PaintWindow(Window& w);

// Drops everything the system holds for a window that is going away.
void ForgetWindow(Window& w);

// Counts running handlers of a window; a window destroyed meanwhile gets
// OnDestroyed when the last one returns.
class BusyGuard {
public:
    explicit BusyGuard(const Window& w);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    WindowId id_;
};

void TimersForget(WindowId window);
void FdWatchesForget(WindowId window);
void InputForget(WindowId window);
void ModalForget(WindowId window);

}  // namespace detail
}  // namespace plat

namespace plat::detail {

// The earliest timer due at `now` becomes a tick; its next tick is one
// period after now, so a late tick never leaves a backlog.
bool TakeTimerTick(int64_t now, Message& out);
// Clock time of the next tick, or -1 without timers.
int64_t NextTimerDue();
// Null when the timer no longer runs (so a killed timer's tick is dropped).
const TimerEntry* FindTimer(WindowId window, int id);

}  // namespace plat::detail

namespace plat::detail {

// The descriptors a wait watches: the cross-thread wake first, then every
// armed watch.
void CollectPollSet(std::vector<pollfd>& fds);
// Posts notifications for ready watches and clears the wake.
void HandlePollResults(const std::vector<pollfd>& fds);
// Non-blocking check of all descriptors.
void PollDescriptorsNow();
bool HasWatches();
void Wake();

}  // namespace plat::detail

namespace plat::detail {

// Turns the next queued input into a message for its window; false when
// the queue is empty (input for nobody is dropped on the way).
bool TakeInputMessage(Message& out);
// First tab stop of a dialog (tree order), or nullptr.
Window* FirstTabStop(Window& dialog);
bool RunDialogManager(const Message& m);

}  // namespace plat::detail
