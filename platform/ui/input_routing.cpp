/*
 * Turns queued raw input into window messages and keeps the state this needs in S(): pointer
 * position, button state, capture, focus, active window and caption drag. QueueInput appends
 * events; TakeInputMessage passes them one at a time through ConvertInput, which picks
 * ConvertMouse or ConvertKey, until one yields a message. Some events yield none, because they
 * only change state, move a dragged window or post messages of their own. InputForget clears the
 * ids stored here for a window that goes away.
 */
#include <cstdlib>

#include "platform/time/clock.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/input_event.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"

namespace plat {

using detail::S;

namespace {

constexpr int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;

// Alt has no bit here; ConvertMouse passes it on in Message::modifiers.
unsigned MouseStateBits(bool left_down, unsigned modifiers) {
    return (left_down ? kMouseLeftDown : 0u) | ((modifiers & kModShift) ? kMouseShift : 0u) |
           ((modifiers & kModControl) ? kMouseControl : 0u);
}

// Moves a top-level window while its caption is dragged; true when the
// event belonged to the drag.
bool ContinueCaptionDrag(const InputEvent& e) {
    auto& drag = S().caption_drag;
    if (drag.window == kNoWindow) return false;
    // The window may have gone in mid-drag; the event is then treated as an ordinary one.
    Window* w = WindowFromId(drag.window);
    if (!w) {
        drag = {};
        return false;
    }
    // grab is the pointer's offset inside the window, so the caption stays under the pointer: with
    // grab (30, 5), a move to (200, 100) puts the top-left corner at (170, 95).
    if (e.kind == InputEvent::Kind::MouseMove)
        w->Move(Rect::FromSize(e.point - drag.grab, w->GetRect().GetSize()));
    else if (e.kind == InputEvent::Kind::ButtonUp)
        drag = {};
    // Other kinds, such as the wheel, are swallowed too until the button comes up.
    return true;
}

// Tells a second click from a first by window, time and distance. After a press at (50, 50) at
// 1000 ms, one at (52, 49) at 1400 ms is a double click; at 1501 ms it would be a plain press.
MessageCode ButtonDownCode(Window& target, Point screen) {
    auto& s = S();
    int64_t now = NowMs();
    const auto& last = s.last_click;
    bool second = (target.Style() & kStyleDoubleClicks) && last.window == target.Handle() &&
                  now - last.time <= kDoubleClickMs && std::abs(screen.x - last.point.x) <= kDoubleClickSlop &&
                  std::abs(screen.y - last.point.y) <= kDoubleClickSlop;
    if (second) {
        // Forgetting the click makes a third quick press start a new pair.
        s.last_click = {};
        return msg::kDoubleClick;
    }
    s.last_click = {target.Handle(), now, screen};
    return msg::kButtonDown;
}

bool ConvertMouse(const InputEvent& e, Message& out) {
    auto& s = S();
    // A move to where the pointer already is says nothing new.
    if (e.kind == InputEvent::Kind::MouseMove && e.point == s.mouse) return false;
    // Position and button state are recorded before anything can return, so they stay right even
    // for events that produce no message.
    s.mouse = e.point;
    if (e.kind == InputEvent::Kind::ButtonDown) s.left_down = true;
    if (e.kind == InputEvent::Kind::ButtonUp) s.left_down = false;
    if (ContinueCaptionDrag(e)) return false;
    // A captor gets the event without the hit test, the enabled check, the activation or the
    // caption test below.
    Window* target = MouseCaptor();
    bool captured = target != nullptr;
    if (!target) {
        target = WindowAt(e.point);
        if (!target || !target->TopLevel()->IsEnabled()) return false;
    }
    Point client = target->DesktopToClient(e.point);
    MessageCode code = msg::kMouseMove;
    switch (e.kind) {
    case InputEvent::Kind::ButtonDown: {
        Window* top = target->TopLevel();
        if (!captured && top != ActiveWindow()) Activate(top);
        // A caption press starts a drag instead of a message, and never counts as the first half
        // of a double click.
        if (!captured && target == top && WindowAccess::IsCaptionAt(*top, client)) {
            s.caption_drag = {top->Handle(), client};
            return false;
        }
        code = ButtonDownCode(*target, e.point);
        break;
    }
    case InputEvent::Kind::ButtonUp: code = msg::kButtonUp; break;
    case InputEvent::Kind::Wheel: code = msg::kMouseWheel; break;
    default: break;
    }
    out = Message{target->Handle(), code, MouseStateBits(s.left_down, e.modifiers), e.wheel};
    out.point = client;
    out.modifiers = e.modifiers;
    return true;
}

bool ConvertKey(const InputEvent& e, Message& out) {
    // A focus window that is hidden counts as none. A disabled target, or one in a disabled
    // top-level window, loses the key.
    Window* target = KeyboardFocus();
    if (!target || !target->IsShown()) target = ActiveWindow();
    if (!target || !target->IsEnabled() || !target->TopLevel()->IsEnabled()) return false;
    bool alt = (e.modifiers & kModAlt) != 0;
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
        out = Message{target->Handle(), alt ? msg::kAltKeyDown : msg::kKeyDown, static_cast<uintptr_t>(e.key)};
        out.character = e.character;
        break;
    case InputEvent::Kind::KeyUp: out = Message{target->Handle(), msg::kKeyUp, static_cast<uintptr_t>(e.key)}; break;
    default:
        // A negative character means that nothing was typed.
        if (e.character < 0) return false;
        out = Message{target->Handle(), alt ? msg::kAltChar : msg::kChar, static_cast<uintptr_t>(e.character & 0xFF)};
        break;
    }
    out.modifiers = e.modifiers;
    return true;
}

bool ConvertInput(const InputEvent& e, Message& out) {
    switch (e.kind) {
    case InputEvent::Kind::CloseRequest:
        if (Window* main = MainWindow()) {
            out = Message{main->Handle(), msg::kClose};
            return true;
        }
        RequestQuit(0);
        return false;
    case InputEvent::Kind::AppActivate:
        // These go through the posted queue, so this event itself yields no message.
        for (Window* top : S().top_levels) PostTo(top->Handle(), msg::kAppActivate, e.active ? 1 : 0);
        return false;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp:
    case InputEvent::Kind::Character: return ConvertKey(e, out);
    default: return ConvertMouse(e, out);
    }
}

}  // namespace

void QueueInput(const InputEvent& event) {
    auto& q = S().input;
    // Pointer moves coalesce: only the latest position matters.
    if (event.kind == InputEvent::Kind::MouseMove && !q.empty() && q.back().kind == InputEvent::Kind::MouseMove) {
        q.back() = event;
        return;
    }
    // Only adjacent moves merge: move, press, move, move leaves three events, and the press keeps
    // its place between them.
    q.push_back(event);
}

void CaptureMouse(Window* window) {
    auto& s = S();
    WindowId next = window && window->Alive() ? window->Handle() : kNoWindow;
    WindowId old = s.capture;
    if (old == next) return;
    // Stored before the old holder is told, so its handler already sees the new captor.
    s.capture = next;
    if (old != kNoWindow) SendTo(old, msg::kCaptureLost);
}

void ReleaseMouse() { CaptureMouse(nullptr); }

Window* MouseCaptor() { return WindowFromId(S().capture); }

void SetKeyboardFocus(Window* window) {
    auto& s = S();
    WindowId next = window && window->Alive() ? window->Handle() : kNoWindow;
    WindowId old = s.focus;
    if (old == next) return;
    s.focus = next;
    if (old != kNoWindow) SendTo(old, msg::kKillFocus);
    // The kKillFocus handler may have moved the focus again; the window is told only if it still
    // has it.
    if (next != kNoWindow && s.focus == next) SendTo(next, msg::kSetFocus);
}

Window* KeyboardFocus() { return WindowFromId(S().focus); }

Window* ActiveWindow() { return WindowFromId(S().active); }

// With nullptr, picks the last window in top_levels that is visible, enabled and not being
// destroyed; if there is none, no window is active. A child window stands for its top-level
// window.
void Activate(Window* top_level) {
    auto& s = S();
    if (!top_level) {
        for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend(); ++it) {
            Window* w = *it;
            if (w->IsVisible() && w->IsEnabled() && !WindowAccess::Destroying(*w)) {
                top_level = w;
                break;
            }
        }
    }
    if (top_level) top_level = top_level->TopLevel();
    s.active = top_level ? top_level->Handle() : kNoWindow;
    // A focus outside the new active window is dropped, not moved into it.
    if (Window* f = KeyboardFocus(); f && (!top_level || !top_level->IsSelfOrAncestorOf(f))) SetKeyboardFocus(nullptr);
}

Point CursorPosition() { return S().mouse; }

namespace {

// A press while the innermost modal loop is one that yields to presses ends
// that loop and stays queued: the loop's own dispatch never sees it, and once
// the dialog has gone and the windows are enabled again it reaches the window
// under it, whether it landed beside the dialog or on it.
bool EndsModalLoop(const InputEvent& e) {
    auto& s = S();
    // A press during a capture belongs to the captor, so it does not end the loop.
    if (e.kind != InputEvent::Kind::ButtonDown || s.modal.empty() || MouseCaptor()) return false;
    detail::ModalEntry& loop = s.modal.back();
    if (loop.ended || !loop.result_by_press) return false;
    loop.ended = true;
    loop.result = *loop.result_by_press;
    PostTo(loop.dialog, msg::kNull);  // wakes the loop to see that it ended
    return true;
}

}  // namespace

namespace detail {

// False means that the queue is empty or that its front is a press that has just ended a modal
// loop.
bool TakeInputMessage(Message& out) {
    auto& q = S().input;
    while (!q.empty()) {
        InputEvent e = q.front();
        if (EndsModalLoop(e)) return false;
        // Removed before conversion, which can send messages whose handlers may use the queue.
        q.pop_front();
        if (ConvertInput(e, out)) return true;
    }
    return false;
}

// Clears the ids directly instead of through CaptureMouse or SetKeyboardFocus, so the dying window
// is sent no kCaptureLost or kKillFocus from here.
void InputForget(WindowId window) {
    auto& s = S();
    if (s.capture == window) s.capture = kNoWindow;
    if (s.focus == window) s.focus = kNoWindow;
    if (s.caption_drag.window == window) s.caption_drag = {};
    if (s.last_click.window == window) s.last_click = {};
    if (s.accelerator_owner == window) s.accelerator_owner = kNoWindow;
    if (s.main_window == window) s.main_window = kNoWindow;
    if (s.active == window) Activate(nullptr);
}

}  // namespace detail
}  // namespace plat
