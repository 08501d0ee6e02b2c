#include "platform/gfx/blend.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/source_map.h"

namespace plat {

namespace {

inline Pixel BlendConstant(Pixel s, Pixel d, uint32_t k) {
    uint32_t inv = 255 - k;
    auto channel = [&](int shift) {
        uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        return Div255(sc * k + dc * inv) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

inline Pixel BlendPerPixel(Pixel s, Pixel d, uint32_t k) {
    uint32_t keep = 65025 - (s >> 24) * k;  // 255^2 * (1 - srcA * k / 255^2)
    auto channel = [&](int shift) {
        uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        uint32_t v = (sc * k * 255 + dc * keep + 32512) / 65025;
        return std::min(v, 255u) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

void Blend(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect,
           int constant_alpha, AlphaSource alpha_source) {
    if (dest.Empty() || source_rect.Empty() || source.Empty()) return;
    uint32_t k = static_cast<uint32_t>(std::clamp(constant_alpha, 0, 255));
    Rect target = dest.Offset(canvas.Origin());
    std::vector<int> columns = SourceColumns(dest.Width(), source_rect.left, source_rect.Width());
    SurfaceView t = canvas.Target();
    bool per_pixel = alpha_source == AlphaSource::PerPixel;
    ForEachClippedRun(canvas, target, [&](int y, int left, int right) {
        int sy = MapToSource(y - target.top, dest.Height(), source_rect.top, source_rect.Height());
        if (sy < 0 || sy >= source.height) return;
        const Pixel* from = source.Row(sy);
        Pixel* to = t.Row(y);
        for (int x = left; x < right; ++x) {
            int sx = columns[x - target.left];
            if (sx < 0 || sx >= source.width) continue;
            to[x] = per_pixel ? BlendPerPixel(from[sx], to[x], k) : BlendConstant(from[sx], to[x], k);
        }
    });
}

}  // namespace plat
