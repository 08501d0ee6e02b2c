#pragma once
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/geometry.h"

namespace plat {

// Nearest-neighbour mapping of destination coordinates into a source range:
// destination pixel d (0-based in a range of `dest_len`) samples source
// pixel src_start + floor((2d + 1) * src_len / (2 dest_len)).
inline int MapToSource(int d, int dest_len, int src_start, int src_len) {
    return src_start + static_cast<int>((2LL * d + 1) * src_len / (2LL * dest_len));
}

inline std::vector<int> SourceColumns(int dest_len, int src_start, int src_len) {
    std::vector<int> columns(static_cast<size_t>(std::max(dest_len, 0)));
    for (int d = 0; d < dest_len; ++d) columns[d] = MapToSource(d, dest_len, src_start, src_len);
    return columns;
}

// Calls op(source pixel, target pixel&) for every clipped target pixel of
// `dest` (canvas coordinates) with its nearest source pixel in source_rect.
template <typename Op>
void ForEachStretchedPixel(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect, Op&& op) {
    Rect target = dest.Offset(canvas.Origin());
    std::vector<int> columns = SourceColumns(dest.Width(), source_rect.left, source_rect.Width());
    SurfaceView t = canvas.Target();
    ForEachClippedRun(canvas, target, [&](int y, int left, int right) {
        int sy = MapToSource(y - target.top, dest.Height(), source_rect.top, source_rect.Height());
        if (sy < 0 || sy >= source.height) return;
        const Pixel* from = source.Row(sy);
        Pixel* to = t.Row(y);
        for (int x = left; x < right; ++x) {
            int sx = columns[x - target.left];
            if (sx >= 0 && sx < source.width) op(from[sx], to[x]);
        }
    });
}

}  // namespace plat
