/*
 * Enlarges a frame area by building the first display row of each block row and copying it to the
 * rows beneath.
 */
#include "platform/ui/whole_scale.h"

#include <algorithm>

namespace plat {

Rect ScaleCopy(SurfaceView from, SurfaceView to, const Rect& area, int factor) {
    const int f = std::max(factor, 1);
    // With a 7 x 5 display and factor 2, at most 3 x 2 source pixels survive both clips.
    Rect source = area.Intersect(from.Bounds());
    // Only whole blocks that fit the display.
    source = source.Intersect({0, 0, to.width / f, to.height / f});
    if (source.Empty()) return {};
    for (int y = source.top; y < source.bottom; ++y) {
        const Pixel* in = from.Row(y) + source.left;
        Pixel* first = to.Row(y * f) + source.left * f;
        Pixel* out = first;
        for (int x = 0; x < source.Width(); ++x) out = std::fill_n(out, f, in[x]);
        // out now points just past the filled run, so first to out is the whole row.
        for (int r = 1; r < f; ++r) std::copy(first, out, to.Row(y * f + r) + source.left * f);
    }
    return {source.left * f, source.top * f, source.right * f, source.bottom * f};
}

}  // namespace plat
