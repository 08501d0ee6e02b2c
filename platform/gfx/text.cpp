/*
 * Measures and draws single lines of text, plain or with tabs, from a font's cached glyphs.
 * DrawText walks a pen along the baseline and passes each glyph to DrawGlyph, which blends its
 * coverage into the canvas target within the clip. The tabbed versions share ForEachTabbedSegment,
 * so measured and drawn positions agree; it cuts the text at tabs and asks NextTabStop where each
 * following piece begins.
 */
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

// Mixes colour and dst in proportion to coverage, alpha channel included. With colour 200, dst 100
// and coverage 51 a channel becomes (200 * 51 + 100 * 204) / 255 = 120. The two weights add up to
// 255, so the sum stays within the range where Div255 is exact.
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
        // Clipping may remove the glyph's first rows or columns, so coverage is indexed from the
        // unclipped box and not from the run.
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
    // The background must go down first, because glyph edges blend with the pixels already there.
    if (style.background) Fill(canvas, Rect::FromSize({x, at.y}, size), *style.background);
    int baseline = at.y + font.Metrics().ascent;
    for (unsigned char c : text) {
        const Font::Glyph& g = font.GlyphFor(c);
        DrawGlyph(canvas, g, {x + g.left, baseline - g.top}, style.colour);
        x += g.advance;
    }
}

int DefaultTabInterval(const Font& font) {
    constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz";
    constexpr int kCharsPerTab = 8;
    // Adding 13, half of 26, rounds the average to nearest: a width of 200 gives 213 / 26 = 8 and
    // an interval of 64.
    const int average = (MeasureText(font, kAlphabet).width + 13) / 26;
    // The lower limit of 1 protects the division in NextTabStop when the glyphs have no width.
    return std::max(1, average * kCharsPerTab);
}

int NextTabStop(const Font& font, int x, TabStops stops) {
    // Stops must be in ascending order, since the first one beyond x wins. A pen exactly on a stop
    // moves on to the next.
    for (int stop : stops)
        if (stop > x) return stop;
    const int base = stops.empty() ? 0 : stops.back();
    const int interval = DefaultTabInterval(font);
    // Past the last stop, default intervals are counted from that stop. With base 100, interval 64
    // and x = 170 this is 100 + (70 / 64 + 1) * 64 = 228.
    return base + ((x - base) / interval + 1) * interval;
}

namespace {

// Calls draw(segment, offset) for each run between tabs; returns the width.
template <typename Draw>
int ForEachTabbedSegment(const Font& font, std::string_view text, TabStops stops, Draw draw) {
    int x = 0;
    while (true) {
        const size_t tab = text.find('\t');
        const std::string_view segment = text.substr(0, tab);
        // Empty segments are passed on too, so two tabs in a row advance two stops.
        draw(segment, x);
        x += MeasureText(font, segment).width;
        if (tab == std::string_view::npos) return x;
        x = NextTabStop(font, x, stops);
        text.remove_prefix(tab + 1);
    }
}

}  // namespace

Size MeasureTabbedText(const Font& font, std::string_view text, TabStops stops) {
    return {ForEachTabbedSegment(font, text, stops, [](std::string_view, int) {}), font.Metrics().height};
}

void DrawTabbedText(Canvas& canvas, Point at, std::string_view text, const Font& font, const TextStyle& style,
                    TabStops stops) {
    // Filled once over the full width so that the gaps left by tabs are covered as well. The
    // segments below get only the colour from style.
    if (style.background) Fill(canvas, Rect::FromSize(at, MeasureTabbedText(font, text, stops)), *style.background);
    const TextStyle plain_style(style.colour);
    ForEachTabbedSegment(font, text, stops, [&](std::string_view segment, int offset) {
        DrawText(canvas, {at.x + offset, at.y}, segment, font, plain_style);
    });
}

}  // namespace plat
