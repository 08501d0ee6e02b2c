#pragma once
#include <cstdint>
#include <optional>

#include "platform/ui/window.h"

namespace plat {

// The main loop: retrieves and dispatches until quit; returns the exit code.
int RunMainLoop();

// A modal loop for a top-level window: disables every other top-level
// window (restored in order when it ends, so loops nest), cancels a capture
// held in them, shows and activates the dialog, puts the focus on its first
// tab stop, and dispatches everything until EndModal is called for it (from
// any handler) or it is destroyed. A quit request ends it and is posted again.
// With `result_by_press`, a press on another window ends the loop with
// that result, and the press then reaches the window under it once the loop
// has given the input back: a notice must not swallow the player's move.
int RunModal(Window& dialog, std::optional<int> result_by_press = std::nullopt);
void EndModal(Window& dialog, int result);
bool InModalLoop(const Window& dialog);

// Removes and dispatches at most one message; false when there was none or
// it was the quit request, which stays queued for the loop that owns it.
// (The engine's pump uses TakeNextMessage and TranslateAndDispatch itself, to
// see quit and close requests first.)
bool PumpOne();

// A wait that dispatches nothing. Pending drawing is presented first.
void WaitWithoutDispatch(int64_t ms);

}  // namespace plat
