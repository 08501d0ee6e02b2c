/*
 * Takes a retrieved message through the stages that may consume it and then to its window. Only
 * mouse and keyboard input passes the filters, dialog manager and accelerators; other codes go
 * straight to Dispatch. Handlers may destroy windows at any stage, so windows are looked up again
 * by id instead of being held by pointer.
 */
#include "platform/ui/dispatch.h"

#include "platform/ui/accelerators.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/fd_watch.h"
#include "platform/ui/message_queue.h"

namespace plat {

namespace {

bool IsUserInput(MessageCode code) {
    return (code >= msg::kMouseMove && code <= msg::kMouseWheel) || (code >= msg::kKeyDown && code <= msg::kAltChar);
}

// The target's FilterMessage first, then its ancestors'.
bool Filtered(const Message& m) {
    // Ids are gathered before the first filter runs, because a filter may destroy windows further
    // up and leave pointers or parent links dangling.
    std::vector<WindowId> chain;
    for (Window* w = WindowFromId(m.window); w; w = w->Parent()) chain.push_back(w->Handle());
    for (WindowId id : chain) {
        Window* w = WindowFromId(id);
        if (!w) return true;  // a handler destroyed it: nothing is left to deliver to
        detail::BusyGuard guard(*w);
        if (w->FilterMessage(m)) return true;
    }
    return false;
}

}  // namespace

void TranslateAndDispatch(const Message& m) {
    if (IsUserInput(m.code) && WindowFromId(m.window)) {
        if (Filtered(m)) return;
        // Looked up again since a filter may have destroyed the target, and RunDialogManager uses
        // the window without a null check.
        if (WindowFromId(m.window) && detail::RunDialogManager(m)) return;
        if (ApplyAccelerators(m)) return;
    }
    // The character is posted, not sent, so it is handled after the key-down dispatched below.
    if ((m.code == msg::kKeyDown || m.code == msg::kAltKeyDown) && m.character >= 0)
        PostTo(m.window, m.code == msg::kKeyDown ? msg::kChar : msg::kAltChar,
               static_cast<uintptr_t>(m.character & 0xFF));
    Dispatch(m);
}

intptr_t Dispatch(const Message& m) {
    intptr_t result = 0;
    if (Window* w = WindowFromId(m.window)) {
        detail::BusyGuard guard(*w);
        if (m.code == msg::kTimer) {
            // A tick of a timer killed since it was taken is dropped.
            const detail::TimerEntry* timer = detail::FindTimer(m.window, static_cast<int>(m.wparam));
            if (timer && timer->callback) {
                // Copied because the callback may kill its own timer, which would remove the entry
                // while its function is still running.
                TimerCallback callback = timer->callback;
                callback(*w, static_cast<int>(m.wparam));
            } else if (timer) {
                result = w->WindowProc(m);
            }
        } else {
            result = w->WindowProc(m);
        }
    }
    // Comes after the handler, so the watch stays at rest while the handler runs, and happens even
    // when the window is gone.
    if (m.fd_watch) RearmFdWatch(m.fd_watch);
    return result;
}

}  // namespace plat
