#pragma once
#include <optional>

#include "face_on_screen.h"
#include "platform/gfx/surface.h"

namespace e2e {

// Waits until the game's face shows on the screen and the splash over it,
// when the game's folder has one, has come and gone: input waits while it
// is up. The capture at that moment, or nothing after timeout_ms.
std::optional<plat::Surface> WaitForFace(const FaceOnScreen& face, int timeout_ms);

}  // namespace e2e
