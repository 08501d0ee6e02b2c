#pragma once
#include <poll.h>

#include <cstdint>
#include <span>

#include "platform/gfx/surface.h"

namespace plat {

enum class CursorShape { Arrow, Wait };

// The edge of the window system: where the composed desktop goes and where
// input comes from. Everything above it is the same for every backend.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Size DesktopSize() const = 0;
    // Pixels the composed desktop is written into, DesktopSize() large.
    virtual SurfaceView ScreenBuffer() = 0;
    // Shows the given areas of the screen buffer.
    virtual void Present(std::span<const Rect> damage) = 0;
    // Shows the given areas straight from one window's pixels, when that
    // window alone covers the desktop there (and a pixel around, which an
    // enlarged presentation reads); false when the backend would rather have
    // them composed into ScreenBuffer.
    virtual bool PresentFrom(SurfaceView /*desktop*/, std::span<const Rect> /*damage*/) { return false; }
    // Queues pending native input (QueueInput) without waiting.
    virtual void PollInput() = 0;
    // Waits until native input is queued, one of `fds` is ready, or the clock
    // reaches deadline_ms (-1: no deadline). Fills revents of `fds`.
    virtual void Wait(int64_t deadline_ms, std::span<pollfd> fds) = 0;
    virtual void SetPointerShape(CursorShape /*shape*/) {}
    virtual void SoundWarning() {}
};

}  // namespace plat
