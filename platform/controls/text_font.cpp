/*
 * Loads FreeType faces, caches their glyph bitmaps and uses them to measure and blend single lines
 * of text. Get creates one shared font per face and size; Width, CaretPlaces and Draw then take
 * their glyphs from GlyphOf, which renders each byte value on first use. All three add up the same
 * whole-pixel advances, so measured widths and caret places match the drawn text.
 */
#include "platform/controls/text_font.h"

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {
namespace {

const char* FontFile(FontFace face) {
    switch (face) {
        case FontFace::Serif: return "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
        case FontFace::Sans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        case FontFace::Default: break;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// Code page 1252 to Unicode for 0x80..0x9F; the rest maps to itself.
constexpr std::array<uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Byte 0x80 gives 0x20AC, the euro sign, while 0x41 stays 0x41.
unsigned CodePoint(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c; }

// Started once, on first use; after a failure it stays null, and Get then builds fonts without a
// face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

}  // namespace

struct TextFont::Glyph {
    int advance = 0;
    int left = 0;  // bitmap offset from the pen
    int top = 0;   // bitmap top from the baseline, upwards
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

struct TextFont::Impl {
    FT_Face face = nullptr;
    mutable std::array<std::optional<Glyph>, 256> glyphs;
};

const TextFont& TextFont::Get(FontFace face, int pixel_size) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<TextFont>> fonts;
    // Clamped before the look-up, so sizes 0 and 1 share one entry.
    pixel_size = std::clamp(pixel_size, 1, 400);
    std::lock_guard lock(mutex);
    // The map holds pointers, so references already handed out stay valid as more fonts are added.
    auto& slot = fonts[{static_cast<int>(face), pixel_size}];
    if (!slot) {
        auto impl = std::make_unique<Impl>();
        if (Library() && FT_New_Face(Library(), FontFile(face), 0, &impl->face) == 0) {
            FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixel_size));
        } else {
            std::fprintf(stderr, "font %s not found\n", FontFile(face));
            // A font without a face is still kept and returned: its glyphs are blank with no
            // advance, and its line height is the pixel size.
            impl->face = nullptr;
        }
        slot.reset(new TextFont(std::move(impl)));
        if (slot->impl_->face) {
            const FT_Size_Metrics& m = slot->impl_->face->size->metrics;
            // FreeType gives these in 64ths of a pixel, and adding 63 rounds up: 775, a little
            // over 12 pixels, becomes 13. The descender is negative below the baseline, so
            // subtracting it adds to the height.
            slot->ascent_ = static_cast<int>((m.ascender + 63) >> 6);
            slot->height_ = static_cast<int>((m.ascender - m.descender + 63) >> 6);
        } else {
            slot->ascent_ = pixel_size;
            slot->height_ = pixel_size;
        }
    }
    return *slot;
}

const TextFont& TextFont::FromPointTenths(FontFace face, int tenths) {
    // Tenths of a point times 96 / 720 are pixels, and 360 rounds to the nearest: 80 tenths give
    // 8040 / 720 = 11.
    return Get(face, (tenths * 96 + 360) / 720);
}

TextFont::TextFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TextFont::~TextFont() {
    if (impl_ && impl_->face) FT_Done_Face(impl_->face);
}

const TextFont::Glyph& TextFont::GlyphOf(unsigned char c) const {
    auto& slot = impl_->glyphs[c];
    if (slot) return *slot;
    Glyph glyph;
    FT_Face face = impl_->face;
    // The rendered bitmap lives in the face's single glyph slot and is replaced by the next load,
    // so it is copied out below.
    if (face && FT_Load_Char(face, CodePoint(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot g = face->glyph;
        glyph.advance = static_cast<int>((g->advance.x + 32) >> 6);
        glyph.left = g->bitmap_left;
        glyph.top = g->bitmap_top;
        glyph.width = static_cast<int>(g->bitmap.width);
        glyph.rows = static_cast<int>(g->bitmap.rows);
        // Stored without row padding: the source steps by pitch, the copy by width.
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    }
    // A glyph that failed to load is stored blank as well, so it is not tried again.
    slot = std::move(glyph);
    return *slot;
}

int TextFont::Width(std::string_view text) const {
    int width = 0;
    for (char c : text) width += GlyphOf(static_cast<unsigned char>(c)).advance;
    return width;
}

std::vector<int> TextFont::CaretPlaces(std::string_view text) const {
    std::vector<int> places{0};
    int x = 0;
    for (char c : text) {
        x += GlyphOf(static_cast<unsigned char>(c)).advance;
        places.push_back(x);
    }
    return places;
}

void TextFont::Draw(Canvas& canvas, Point at, std::string_view text, Pixel colour) const {
    const SurfaceView target = canvas.Target();
    if (target.Empty()) return;
    const uint32_t r = static_cast<uint32_t>(RedOf(colour));
    const uint32_t g = static_cast<uint32_t>(GreenOf(colour));
    const uint32_t b = static_cast<uint32_t>(BlueOf(colour));
    int pen = at.x;
    for (char c : text) {
        const Glyph& glyph = GlyphOf(static_cast<unsigned char>(c));
        const Point origin = canvas.Origin();
        const int left = pen + glyph.left + origin.x;
        // The baseline lies ascent_ below the top of the line, and the bitmap starts glyph.top
        // above it: at y 10, ascent 13 and top 9 give 14 before the origin is added.
        const int top = at.y + ascent_ - glyph.top + origin.y;
        const Rect area{left, top, left + glyph.width, top + glyph.rows};
        ForEachClippedRun(canvas, area, [&](int y, int x0, int x1) {
            Pixel* row = target.Row(y);
            // A clipped run may start inside the glyph, so coverage is indexed by the distance
            // from the glyph's own corner.
            const uint8_t* cover = glyph.coverage.data() + static_cast<size_t>(y - top) * glyph.width;
            for (int x = x0; x < x1; ++x) {
                const uint32_t k = cover[x - left];
                if (k == 0) continue;
                const Pixel d = row[x];
                // Coverage weighs the text colour against the pixel below: at 51, a red of 255
                // over 0 gives 51. The result is written fully opaque.
                const uint32_t keep = 255 - k;
                row[x] = Argb(255, static_cast<int>(Div255(r * k + static_cast<uint32_t>(RedOf(d)) * keep)),
                              static_cast<int>(Div255(g * k + static_cast<uint32_t>(GreenOf(d)) * keep)),
                              static_cast<int>(Div255(b * k + static_cast<uint32_t>(BlueOf(d)) * keep)));
            }
        });
        pen += glyph.advance;
    }
}

}  // namespace plat
