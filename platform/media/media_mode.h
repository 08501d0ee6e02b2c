#pragma once
#include "platform/ui/message.h"

namespace plat {

// Modes a media window reports, numbered as the program expects them.
inline constexpr int kMediaModeNotReady = 524;
inline constexpr int kMediaModeStopped = 525;

// Posted by a media window to its parent when its mode changes:
// wparam = the media window's handle, lparam = the new mode.
inline constexpr MessageCode kMediaNotifyMode = msg::kFirstUser + 200;

}  // namespace plat
