#pragma once
#include <memory>

#include "platform/ui/backend.h"
#include "platform/ui/window.h"

namespace plat {

// Starts the window system on the user-interface thread with a backend.
void StartWindowSystem(std::unique_ptr<Backend> backend);
// Destroys the remaining windows and drops the backend.
void StopWindowSystem();
bool WindowSystemRunning();
Backend& CurrentBackend();

Size DesktopSize();
// Top-level windows, bottom to top.
const std::vector<Window*>& TopLevelWindows();
// The deepest shown window under a desktop point, regions and disabled
// children considered (a disabled child passes the point to its parent).
Window* WindowAt(Point screen);

// The window that receives the close request of the native window.
void SetMainWindow(Window* window);
Window* MainWindow();

// Marks a desktop area to be composed and shown again (a backend whose
// native surface lost its pixels).
void RefreshScreen(const Rect& area);
// Composes and shows every pending change now.
void PresentScreen();

// The short warning sound.
void SoundWarning();

}  // namespace plat
