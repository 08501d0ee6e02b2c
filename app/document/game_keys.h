#pragma once
#include "platform/ui/accelerators.h"

namespace app {

// The game's shortcut keys: Ctrl+H and Backspace (both type character 8)
// ask for a hint, Ctrl+M writes a private message, Ctrl+R gives up the
// network game, Ctrl+S reminds the opponent. Enter is taken by a command
// nobody handles: it types character 13, Ctrl+M's, and must not open the
// message dialog.
plat::AcceleratorTable GameKeys();

}  // namespace app
