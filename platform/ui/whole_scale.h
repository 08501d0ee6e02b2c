#pragma once
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace plat {

// Copies `area` of `from` (frame pixels) into `to` enlarged by a whole
// `factor`: every pixel becomes a factor x factor block, so edges stay
// sharp. Parts that fall outside either surface are left out. Returns the
// display rectangle written.
Rect ScaleCopy(SurfaceView from, SurfaceView to, const Rect& area, int factor);

}  // namespace plat
