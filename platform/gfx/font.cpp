/*
 * Turns a family name and a size into a FreeType face and serves its glyphs as cached coverage
 * bitmaps. The factory functions all end in FromPixels, which looks up a file through FontFileFor
 * and hands it to the private constructor. The constructor loads the face and fixes the line
 * metrics; GlyphFor then renders each byte on first use and keeps the result in the font. A font
 * whose face fails to load is still a usable object with invented metrics and advances.
 */
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/ascii_case.h"
#include "platform/gfx/codepage.h"

namespace plat {

namespace {

// One FreeType instance is created on first use and never released, so faces held by static fonts
// can still be closed at program exit. A failed start is remembered as null and leaves fonts
// without a face.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

struct FamilyFiles {
    const char* family;
    const char* regular;
    const char* bold;
};

constexpr FamilyFiles kFamilies[] = {
    {"Times New Roman", "liberation/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Bold.ttf"},
    {"Arial", "liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Bold.ttf"},
    {"Courier New", "liberation/LiberationMono-Regular.ttf", "liberation/LiberationMono-Bold.ttf"},
    {"Liberation Serif", "liberation/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Bold.ttf"},
    {"Liberation Sans", "liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Bold.ttf"},
    {"DejaVu Serif", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Bold.ttf"},
    {"DejaVu Sans", "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf"},
};

constexpr const char* kFontRoots[] = {"/usr/share/fonts/truetype/", "/usr/local/share/fonts/truetype/"};

std::string Locate(const char* relative) {
    for (const char* root : kFontRoots) {
        std::string path = std::string(root) + relative;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

std::string FontFileFor(std::string_view family, bool bold) {
    // The last table entry serves both unknown families and known ones whose file is not
    // installed, so its place in kFamilies matters. If its own file is missing too, the path comes
    // back empty.
    const FamilyFiles* fallback = &kFamilies[std::size(kFamilies) - 1];
    const FamilyFiles* chosen = fallback;
    for (const FamilyFiles& f : kFamilies)
        if (EqualsNoCase(family, f.family)) chosen = &f;
    std::string path = Locate(bold ? chosen->bold : chosen->regular);
    if (path.empty()) path = Locate(bold ? fallback->bold : fallback->regular);
    return path;
}

Font::Font(std::string path, int em_pixels) : path_(std::move(path)), em_pixels_(std::max(em_pixels, 1)) {
    FT_Face face = nullptr;
    if (Library() && !path_.empty() && FT_New_Face(Library(), path_.c_str(), 0, &face) == 0) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em_pixels_)) == 0) {
            face_ = face;
            const FT_Size_Metrics& m = face->size->metrics;
            metrics_.ascent = Ceil26(m.ascender);
            // FreeType gives the descender as negative below the baseline. Negating before
            // rounding makes the descent positive and rounds it away from the baseline, so no
            // pixel row is cut off.
            metrics_.descent = Ceil26(-m.descender);
            metrics_.height = metrics_.ascent + metrics_.descent;
            metrics_.external_leading = std::max(0, Ceil26(m.height) - metrics_.height);
            return;
        }
        FT_Done_Face(face);
    }
    // Without a face, keep plausible metrics so that layouts never divide by zero.
    metrics_.ascent = em_pixels_ * 4 / 5;
    // Taking the remainder keeps ascent + descent equal to the height despite integer division: 13
    // pixels split into 10 and 3.
    metrics_.descent = em_pixels_ - metrics_.ascent;
    metrics_.height = em_pixels_;
}

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::shared_ptr<const Font> Font::FromPixels(std::string_view family, int em_pixels, bool bold) {
    return std::shared_ptr<const Font>(new Font(FontFileFor(family, bold), em_pixels));
}

std::shared_ptr<const Font> Font::FromPoints(std::string_view family, double points, bool bold) {
    // A point is 1/72 inch, so 12 points become 16 pixels and 10 points (13.33) become 13.
    return FromPixels(family, static_cast<int>(std::lround(points * 96.0 / 72.0)), bold);
}

std::shared_ptr<const Font> Font::FromTenthsOfPoint(std::string_view family, int tenths, bool bold) {
    return FromPoints(family, tenths / 10.0, bold);
}

std::shared_ptr<const Font> Font::Default() {
    static std::shared_ptr<const Font> font = FromPixels("DejaVu Sans", 13, true);
    return font;
}

const Font::Glyph& Font::GlyphFor(unsigned char byte) const {
    auto& slot = glyphs_[byte];
    if (slot) return *slot;
    // The slot is filled before rendering is tried, so a glyph that fails to load stays cached as
    // empty with zero advance and is not tried again.
    slot = std::make_unique<Glyph>();
    auto face = static_cast<FT_Face>(face_);
    if (!face) {
        slot->advance = em_pixels_ / 2;
        return *slot;
    }
    FT_UInt index = FT_Get_Char_Index(face, CodePointOf(byte));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return *slot;
    const FT_GlyphSlot g = face->glyph;
    slot->left = g->bitmap_left;
    slot->top = g->bitmap_top;
    slot->width = static_cast<int>(g->bitmap.width);
    slot->rows = static_cast<int>(g->bitmap.rows);
    // Adding half a pixel (32 units) rounds to nearest: 480 units, or 7.5 pixels, advance by 8.
    slot->advance = static_cast<int>((g->advance.x + 32) >> 6);
    slot->coverage.resize(static_cast<size_t>(slot->width) * slot->rows);
    for (int y = 0; y < slot->rows; ++y) {
        // Rows are copied one by one because pitch may exceed the width, while coverage is packed.
        // The copy is needed because the face reuses its glyph slot for the next character.
        const unsigned char* row = g->bitmap.buffer + static_cast<long>(y) * g->bitmap.pitch;
        std::copy(row, row + slot->width, slot->coverage.begin() + static_cast<long>(y) * slot->width);
    }
    return *slot;
}

}  // namespace plat
