#pragma once
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/accelerators.h"
#include "platform/ui/backend.h"
#include "platform/ui/input_event.h"
#include "platform/ui/window.h"

namespace plat::detail {

struct TimerEntry {
    WindowId window;
    int id;
    int period;
    int64_t due;
    TimerCallback callback;
};

struct FdWatchEntry {
    uint32_t id;
    int fd;
    unsigned events;
    WindowId target;
    MessageCode code;
    bool armed;
};

struct ModalEntry {
    WindowId dialog;
    bool ended = false;
    int result = 0;
    std::optional<int> result_by_press;
};

struct ClickRecord {
    WindowId window = kNoWindow;
    int64_t time = 0;
    Point point;
};

struct CaptionDrag {
    WindowId window = kNoWindow;
    Point grab;  // pointer position inside the window
};

// Everything the window system knows; one instance, owned by the
// user-interface thread. Only the posted queue is shared with other threads.
struct State {
    std::unique_ptr<Backend> backend;
    std::unordered_map<WindowId, Window*> windows;
    std::vector<Window*> top_levels;
    WindowId next_window_id = 1;

    std::mutex posted_mutex;
    std::deque<Message> posted;
    std::atomic<size_t> posted_count{0};
    int wake_fd = -1;
    bool quit_pending = false;
    int quit_code = 0;
    std::deque<InputEvent> input;

    std::vector<TimerEntry> timers;
    std::vector<FdWatchEntry> fd_watches;
    uint32_t next_watch_id = 1;
    int64_t last_poll_ms = -1;

    bool paint_scan_needed = false;
    std::vector<Rect> damage;
    int64_t last_present_ms = 0;

    WindowId capture = kNoWindow;
    WindowId focus = kNoWindow;
    WindowId active = kNoWindow;
    WindowId main_window = kNoWindow;
    Point mouse;
    bool left_down = false;
    ClickRecord last_click;
    CaptionDrag caption_drag;

    std::unordered_map<WindowId, int> busy;
    std::unordered_map<WindowId, Window*> destroyed_pending;

    std::vector<ModalEntry> modal;

    WindowId accelerator_owner = kNoWindow;
    AcceleratorTable accelerators;
    CursorShape cursor = CursorShape::Arrow;
};

State& S();
bool Running();
// Held while the state is made or taken away, and by posters from other
// threads for the whole of a post, so that no post touches a deleted state.
std::mutex& StateLifetimeMutex();

}  // namespace plat::detail
