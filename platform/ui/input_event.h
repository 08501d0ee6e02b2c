#pragma once
#include "platform/gfx/geometry.h"
#include "platform/ui/keys.h"

namespace plat {

// Raw input as a backend (or a test script) reports it, in desktop
// coordinates. The window system turns it into messages when it is
// retrieved, so capture and focus set by earlier handlers apply.
struct InputEvent {
    enum class Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Character, CloseRequest, AppActivate };
    InputEvent() = default;
    InputEvent(Kind k, Point p = {}, Key k_key = Key::None, unsigned mods = 0, int ch = -1)
        : kind(k), point(p), key(k_key), modifiers(mods), character(ch) {}

    Kind kind = Kind::MouseMove;
    Point point;             // mouse events
    Key key = Key::None;     // key events
    unsigned modifiers = 0;  // Modifier bits
    int character = -1;      // KeyDown: the control character it types (Enter 13, Ctrl+M 13, ...);
                             // Character: the typed byte (code page 1252)
    int wheel = 0;           // Wheel: steps
    bool active = true;      // AppActivate
};

// Appends to the input queue (user-interface thread).
void QueueInput(const InputEvent& event);

}  // namespace plat
