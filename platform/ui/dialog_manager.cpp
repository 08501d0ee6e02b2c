/*
 * Turns key-down messages into dialog behaviour: commands sent to the top-level window, or a move
 * of the keyboard focus. The tab stops are gathered from the window tree on each call and not
 * kept, so windows shown, hidden or disabled in between are taken into account.
 */
#include <vector>

#include "platform/ui/detail/tree.h"
#include "platform/ui/input_state.h"

namespace plat::detail {

namespace {

void CollectTabStops(Window& w, std::vector<Window*>& out) {
    for (Window* c : w.Children()) {
        // Skipping here also leaves out the whole subtree, so a tab stop inside a hidden or
        // disabled parent is not reached.
        if (!c->IsVisible() || !c->IsEnabled()) continue;
        if (c->Style() & kStyleTabStop) out.push_back(c);
        CollectTabStops(*c, out);
    }
}

void MoveFocus(Window& dialog, bool forward) {
    std::vector<Window*> stops;
    CollectTabStops(dialog, stops);
    if (stops.empty()) return;
    Window* focus = KeyboardFocus();
    size_t n = stops.size();
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (stops[i] == focus) at = i;
    // `at == n` means the focus is on none of the stops, so Tab starts at the first and Shift+Tab
    // at the last. With 3 stops, forward from 2 gives (2 + 1) % 3 = 0 and back from 0 gives (0 + 3
    // - 1) % 3 = 2; adding n first keeps the unsigned value from wrapping below zero.
    size_t next = at == n ? (forward ? 0 : n - 1) : (forward ? (at + 1) % n : (at + n - 1) % n);
    SetKeyboardFocus(stops[next]);
}

}  // namespace

Window* FirstTabStop(Window& dialog) {
    std::vector<Window*> stops;
    CollectTabStops(dialog, stops);
    return stops.empty() ? nullptr : stops.front();
}

// Enter gives the OK command, Escape the Cancel command and Tab moves the
// focus, unless the window the key is aimed at wants the key itself.
bool RunDialogManager(const Message& m) {
    if (m.code != msg::kKeyDown) return false;
    Window* target = WindowFromId(m.window);
    Window* dialog = target->TopLevel();
    if (!(dialog->Style() & kStyleDialog)) return false;
    Key key = static_cast<Key>(m.wparam);
    if (target->WantsKey(key)) return false;
    switch (key) {
    case Key::Enter: dialog->Send(msg::kCommand, CommandParam(kIdOk)); return true;
    case Key::Escape: dialog->Send(msg::kCommand, CommandParam(kIdCancel)); return true;
    case Key::Tab: MoveFocus(*dialog, (m.modifiers & kModShift) == 0); return true;
    default: return false;
    }
}

}  // namespace plat::detail
