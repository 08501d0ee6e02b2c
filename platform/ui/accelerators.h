#pragma once
#include <vector>

#include "platform/ui/message.h"

namespace plat {

class Window;

// One accelerator: a key with exact modifiers, or a typed character.
struct Accelerator {
    enum class Kind { Key, Character };
    Kind kind = Kind::Key;
    int code = 0;            // Key value, or the character byte
    unsigned modifiers = 0;  // Key accelerators only
    int command = 0;
};
using AcceleratorTable = std::vector<Accelerator>;

// Key and character messages aimed at `owner` or its descendants become
// commands to `owner` while it is enabled. Dialogs are top-level windows of
// their own, so their keys never reach the table. One table at a time.
void SetAccelerators(Window& owner, AcceleratorTable table);
void ClearAccelerators();

// True when the message matched and its command was sent.
bool ApplyAccelerators(const Message& message);

}  // namespace plat
