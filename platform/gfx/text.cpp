#include "platform/gfx/text.h"

#include <algorithm>

#include "platform/gfx/blit.h"

namespace plat {

Size MeasureText(const Font& font, std::string_view text) {
    int width = 0;
    for (unsigned char c : text) width += font.GlyphFor(c).advance;
    return {width, font.Metrics().height};
}

namespace {

inline Pixel Cover(Pixel dst, Pixel colour, uint32_t coverage) {
    uint32_t keep = 255 - coverage;
    auto channel = [&](int shift) {
        return Div255(((colour >> shift) & 255) * coverage + ((dst >> shift) & 255) * keep) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

void DrawGlyph(Canvas& canvas, const Font::Glyph& g, Point origin, Pixel colour) {
    if (g.width == 0 || g.rows == 0) return;
    Rect box = Rect::FromSize(origin + canvas.Origin(), {g.width, g.rows});
    SurfaceView t = canvas.Target();
    ForEachClippedRun(canvas, box, [&](int y, int left, int right) {
        const uint8_t* coverage = g.coverage.data() + static_cast<long>(y - box.top) * g.width;
        Pixel* row = t.Row(y);
        for (int x = left; x < right; ++x)
            if (uint8_t c = coverage[x - box.left]) row[x] = Cover(row[x], colour, c);
    });
}

}  // namespace

void DrawText(Canvas& canvas, Point at, std::string_view text, const Font& font, const TextStyle& style) {
    Size size = MeasureText(font, text);
    int x = style.align == TextAlign::Centre ? at.x - size.width / 2 : at.x;
    if (style.background) Fill(canvas, Rect::FromSize({x, at.y}, size), *style.background);
    int baseline = at.y + font.Metrics().ascent;
    for (unsigned char c : text) {
        const Font::Glyph& g = font.GlyphFor(c);
        DrawGlyph(canvas, g, {x + g.left, baseline - g.top}, style.colour);
        x += g.advance;
    }
}

}  // namespace plat
