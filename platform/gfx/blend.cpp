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

// Rounded x / 255 in both 16-bit lanes of x (each lane at most 255 * 255).
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// k = 255: the formula reduces to src + dst * (255 - srcA) / 255, done two
// channels at a time. A source that is not premultiplied takes the general
// path, which saturates.
inline Pixel BlendOpaqueConstant(Pixel s, Pixel d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    if (((s >> 16) & 255) > sa || ((s >> 8) & 255) > sa || (s & 255) > sa) return BlendPerPixel(s, d, 255);
    uint32_t keep = 255 - sa;
    uint32_t rb = Div255Lanes((d & 0x00FF00FFu) * keep);
    uint32_t ag = Div255Lanes(((d >> 8) & 0x00FF00FFu) * keep);
    return s + (rb | (ag << 8));
}

}  // namespace

void Blend(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect, int constant_alpha,
           AlphaSource alpha_source) {
    if (dest.Empty() || source_rect.Empty() || source.Empty()) return;
    uint32_t k = static_cast<uint32_t>(std::clamp(constant_alpha, 0, 255));
    bool per_pixel = alpha_source == AlphaSource::PerPixel;
    bool opaque_constant = per_pixel && k == 255;
    ForEachStretchedPixel(canvas, dest, source, source_rect, [&](Pixel from, Pixel& to) {
        if (opaque_constant)
            to = BlendOpaqueConstant(from, to);
        else
            to = per_pixel ? BlendPerPixel(from, to, k) : BlendConstant(from, to, k);
    });
}

}  // namespace plat
