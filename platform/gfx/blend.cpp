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

// Premultiplied sources blended with k = 255, the pieces' case, a row at a
// time: without the per-pixel tests the loop is plain arithmetic. The
// reduced formula gives the source itself where it is opaque and the
// target where it is clear, so only colour above alpha needs the general,
// saturating path.
void BlendRowOpaqueConstant(const Pixel* from, Pixel* to, int count) {
    uint32_t over_alpha = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t s = from[i], sa = s >> 24;
        over_alpha |= (((s >> 16) & 255) > sa) | (((s >> 8) & 255) > sa) | ((s & 255) > sa);
    }
    if (over_alpha) {
        for (int i = 0; i < count; ++i) to[i] = BlendOpaqueConstant(from[i], to[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const uint32_t s = from[i], d = to[i], keep = 255 - (s >> 24);
        const uint32_t rb = Div255Lanes((d & 0x00FF00FFu) * keep);
        const uint32_t ag = Div255Lanes(((d >> 8) & 0x00FF00FFu) * keep);
        to[i] = s + (rb | (ag << 8));
    }
}

template <typename Op>
void BlendRow(const Pixel* from, Pixel* to, int count, Op op) {
    for (int i = 0; i < count; ++i) to[i] = op(from[i], to[i]);
}

// Source and destination of one size: row to row, no sampling.
template <typename Row>
void BlendUnscaled(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect, Row row) {
    const Rect target = dest.Offset(canvas.Origin());
    const Point shift{source_rect.left - target.left, source_rect.top - target.top};  // target -> source
    // Only target pixels whose source pixel lies in the picture.
    const Rect readable = Rect::FromSize(source.width > 0 ? Size{source.width, source.height} : Size{})
                              .Offset({-shift.x, -shift.y})
                              .Intersect(target);
    SurfaceView t = canvas.Target();
    ForEachClippedRun(canvas, readable, [&](int y, int left, int right) {
        row(source.Row(y + shift.y) + left + shift.x, t.Row(y) + left, right - left);
    });
}

}  // namespace

void Blend(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect, int constant_alpha,
           AlphaSource alpha_source) {
    if (dest.Empty() || source_rect.Empty() || source.Empty()) return;
    uint32_t k = static_cast<uint32_t>(std::clamp(constant_alpha, 0, 255));
    bool per_pixel = alpha_source == AlphaSource::PerPixel;
    bool opaque_constant = per_pixel && k == 255;
    if (dest.GetSize() == source_rect.GetSize()) {
        if (opaque_constant)
            BlendUnscaled(canvas, dest, source, source_rect, BlendRowOpaqueConstant);
        else if (per_pixel)
            BlendUnscaled(canvas, dest, source, source_rect, [k](const Pixel* from, Pixel* to, int count) {
                BlendRow(from, to, count, [k](Pixel s, Pixel d) { return BlendPerPixel(s, d, k); });
            });
        else
            BlendUnscaled(canvas, dest, source, source_rect, [k](const Pixel* from, Pixel* to, int count) {
                BlendRow(from, to, count, [k](Pixel s, Pixel d) { return BlendConstant(s, d, k); });
            });
        return;
    }
    ForEachStretchedPixel(canvas, dest, source, source_rect, [&](Pixel from, Pixel& to) {
        if (opaque_constant)
            to = BlendOpaqueConstant(from, to);
        else
            to = per_pixel ? BlendPerPixel(from, to, k) : BlendConstant(from, to, k);
    });
}

}  // namespace plat
