#pragma once
#include "platform/ui/message.h"

namespace plat {

// What every loop does with a retrieved message: the windows'
// FilterMessage (target up to its top-level), the dialog manager of a
// dialog, the accelerator table, character translation, then Dispatch.
void TranslateAndDispatch(const Message& message);

// Delivers to the window procedure (or the timer's callback, or painting).
// Thread messages are not delivered anywhere.
intptr_t Dispatch(const Message& message);

}  // namespace plat
