#pragma once

struct SDL_Window;

namespace plat {

// The X server connection behind a window, so that waits can block on it;
// -1 on other video drivers. Kept apart: the X headers define names that
// clash with ours.
int X11ConnectionFd(SDL_Window* window);

}  // namespace plat
