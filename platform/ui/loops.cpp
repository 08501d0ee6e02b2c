/*
 * Runs the main message loop, nested modal loops and single steps for callers with a loop of their
 * own. RunModal pushes an entry on S().modal and dispatches until that entry is marked as ended,
 * by EndModal, by ModalForget or by a press seen during input retrieval. The mark is only a flag,
 * so the loop notices it once the current dispatch has returned.
 */
#include "platform/ui/loops.h"

#include <algorithm>

#include "platform/time/clock.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace plat {

using detail::S;

namespace {

detail::ModalEntry* FindModal(WindowId dialog) {
    auto& modal = S().modal;
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
        if (it->dialog == dialog) return &*it;
    return nullptr;
}

}  // namespace

int RunMainLoop() {
    Message m;
    while (WaitNextMessage(m)) TranslateAndDispatch(m);
    return static_cast<int>(m.wparam);
}

int RunModal(Window& dialog, std::optional<int> result_by_press) {
    if (!dialog.Alive() || !dialog.IsTopLevel()) return -1;
    auto& s = S();
    WindowId id = dialog.Handle();
    s.modal.push_back({id, false, 0, result_by_press});
    WindowId previous_active = s.active;
    WindowId previous_focus = s.focus;
    std::vector<WindowId> disabled;
    // Walks a copy, because Enable may run handlers that change top_levels. Windows already
    // disabled stay off the list, so an inner loop does not enable what an outer one disabled.
    for (Window* top : std::vector<Window*>(s.top_levels)) {
        if (top == &dialog || !top->IsEnabled()) continue;
        disabled.push_back(top->Handle());
        top->Enable(false);
    }
    dialog.Enable(true);
    dialog.Show(true);
    Activate(&dialog);
    if (Window* f = KeyboardFocus(); !f || !dialog.IsSelfOrAncestorOf(f))
        SetKeyboardFocus(detail::FirstTabStop(dialog));

    int result = 0;
    bool quit = false;
    Message m;
    for (;;) {
        // Looked up again on each turn, since a handler may have added or removed entries.
        detail::ModalEntry* entry = FindModal(id);
        if (!entry || entry->ended) {
            result = entry ? entry->result : 0;
            break;
        }
        if (!WaitNextMessage(m)) {
            quit = true;
            break;
        }
        TranslateAndDispatch(m);
    }
    // From here on only ids are used, because the dialog and the other windows may have been
    // destroyed meanwhile.
    std::erase_if(s.modal, [&](const detail::ModalEntry& e) { return e.dialog == id; });
    // Must come before the focus is restored, which requires an enabled window.
    for (WindowId w : disabled)
        if (Window* top = WindowFromId(w)) top->Enable(true);
    if (Window* previous = WindowFromId(previous_active); previous && previous->IsVisible()) Activate(previous);
    // The focus goes back where it was before the dialog took it.
    if (Window* focus = WindowFromId(previous_focus);
        focus && focus->IsShown() && focus->IsEnabled() && ActiveWindow() && ActiveWindow()->IsSelfOrAncestorOf(focus))
        SetKeyboardFocus(focus);
    // This loop consumed the quit message, so it is requested again for the loop outside.
    if (quit) RequestQuit(static_cast<int>(m.wparam));
    return result;
}

void EndModal(Window& dialog, int result) {
    if (detail::ModalEntry* entry = FindModal(dialog.Handle())) {
        entry->ended = true;
        entry->result = result;
    }
}

bool InModalLoop(const Window& dialog) { return FindModal(dialog.Handle()) != nullptr; }

bool PumpOne() {
    Message m;
    if (!TakeNextMessage(m)) return false;
    if (m.code == msg::kQuit) {
        RequestQuit(static_cast<int>(m.wparam));
        return false;
    }
    TranslateAndDispatch(m);
    return true;
}

void WaitWithoutDispatch(int64_t ms) {
    detail::ComposeAndPresent();
    CurrentClock().Sleep(ms);
}

namespace detail {

// Leaves the result alone: 0, unless EndModal or a press had already set one.
void ModalForget(WindowId window) {
    if (ModalEntry* entry = FindModal(window)) entry->ended = true;
}

}  // namespace detail
}  // namespace plat
