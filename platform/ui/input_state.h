#pragma once
#include "platform/ui/window.h"

namespace plat {

// While a window holds the capture every mouse message goes to it, in its
// client coordinates, wherever the pointer is. nullptr releases it.
void CaptureMouse(Window* window);
void ReleaseMouse();
Window* MouseCaptor();

// The focus window receives key and character messages; with none, they go
// to the active top-level window.
void SetKeyboardFocus(Window* window);
Window* KeyboardFocus();

// The active top-level window (the one a click or a modal loop activated).
Window* ActiveWindow();
void Activate(Window* top_level);

// The last pointer position in desktop coordinates.
Point CursorPosition();

}  // namespace plat
