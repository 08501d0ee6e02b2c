#pragma once
#include "platform/ui/window.h"

namespace plat {

// While a window holds the capture every mouse message goes to it, in its
// client coordinates, wherever the pointer is. nullptr releases it.
void SetCapture(Window* window);
void ReleaseCapture();
Window* GetCapture();

// The focus window receives key and character messages; with none, they go
// to the active top-level window.
void SetFocus(Window* window);
Window* GetFocus();

// The active top-level window (the one a click or a modal loop activated).
Window* ActiveWindow();
void Activate(Window* top_level);

// The last pointer position in desktop coordinates.
Point CursorPosition();

}  // namespace plat
