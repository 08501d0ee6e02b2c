#pragma once
#include "platform/gfx/canvas.h"

namespace plat {

enum class AlphaSource {
    Constant,  // every source pixel counts as opaque
    PerPixel,  // the source carries premultiplied per-pixel alpha
};

// Source-over blend of `source_rect` into `dest` (stretched by nearest
// neighbour when the sizes differ) with constant alpha k (0..255), per
// colour channel c, rounded to nearest:
//   Constant:  c = (src * k + dst * (255 - k)) / 255
//   PerPixel:  c = src * k / 255 + dst * (1 - srcA * k / 255^2)
// Source pixels outside the source picture are skipped; the canvas clip,
// clip regions included, applies.
void Blend(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect, int constant_alpha,
           AlphaSource alpha_source);

}  // namespace plat
