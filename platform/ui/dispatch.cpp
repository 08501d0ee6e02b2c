#include "platform/ui/dispatch.h"

#include "platform/ui/accelerators.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/fd_watch.h"
#include "platform/ui/message_queue.h"

namespace plat {

namespace {

bool IsUserInput(MessageCode code) {
    return (code >= msg::kMouseMove && code <= msg::kMouseWheel) ||
           (code >= msg::kKeyDown && code <= msg::kSysChar);
}

// The target's PreTranslateMessage first, then its ancestors'.
bool PreTranslated(const Message& m) {
    std::vector<WindowId> chain;
    for (Window* w = FindWindow(m.window); w; w = w->Parent()) chain.push_back(w->Handle());
    for (WindowId id : chain) {
        Window* w = FindWindow(id);
        if (!w) return true;  // a handler destroyed it: nothing is left to deliver to
        detail::BusyGuard guard(*w);
        if (w->PreTranslateMessage(m)) return true;
    }
    return false;
}

}  // namespace

void TranslateAndDispatch(const Message& m) {
    if (IsUserInput(m.code) && FindWindow(m.window)) {
        if (PreTranslated(m)) return;
        if (FindWindow(m.window) && detail::RunDialogManager(m)) return;
        if (TranslateAccelerator(m)) return;
    }
    if ((m.code == msg::kKeyDown || m.code == msg::kSysKeyDown) && m.character >= 0)
        PostMessage(m.window, m.code == msg::kKeyDown ? msg::kChar : msg::kSysChar,
                    static_cast<uintptr_t>(m.character & 0xFF));
    Dispatch(m);
}

intptr_t Dispatch(const Message& m) {
    intptr_t result = 0;
    if (Window* w = FindWindow(m.window)) {
        detail::BusyGuard guard(*w);
        if (m.code == msg::kTimer) {
            // A tick of a timer killed since it was taken is dropped.
            const detail::TimerEntry* timer = detail::FindTimer(m.window, static_cast<int>(m.wparam));
            if (timer && timer->callback) {
                TimerCallback callback = timer->callback;
                callback(*w, static_cast<int>(m.wparam));
            } else if (timer) {
                result = w->WindowProc(m);
            }
        } else {
            result = w->WindowProc(m);
        }
    }
    if (m.fd_watch) RearmFdWatch(m.fd_watch);
    return result;
}

}  // namespace plat
