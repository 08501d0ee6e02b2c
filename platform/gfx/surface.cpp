/*
 * Allocates and fills a surface's pixels; resizing clamps negative sizes to zero, discards the old
 * contents and can invalidate views taken earlier.
 */
#include "platform/gfx/surface.h"

namespace plat {

Surface::Surface(Size size, Pixel fill) { Resize(size, fill); }

void Surface::Resize(Size size, Pixel fill) {
    size_ = {std::max(size.width, 0), std::max(size.height, 0)};
    pixels_.assign(static_cast<size_t>(size_.width) * size_.height, fill);
}

SurfaceView Surface::View() const {
    return {pixels_.empty() ? nullptr : pixels_.data(), size_.width, size_.height, size_.width};
}

}  // namespace plat
