#pragma once
#include "platform/ui/backend.h"

namespace plat {

// Sets the pointer shape everywhere and returns the previous one; it stays
// until set again (nothing resets it behind the caller's back).
CursorShape SetPointerShape(CursorShape shape);
CursorShape CurrentPointerShape();

}  // namespace plat
