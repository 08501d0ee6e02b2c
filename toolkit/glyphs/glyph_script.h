#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// A glyph-font script: colour and mask picture names, then one line per
// glyph with its character and x offset in the strip.
struct GlyphScript {
    std::string colour_picture;
    std::string mask_picture;
    std::vector<char> chars;
    std::vector<int> offsets;
};
std::optional<GlyphScript> ParseGlyphScript(std::string_view text);

// Where one character of a text is drawn: the strip columns [left, left + width)
// at pen position pen_x.
struct GlyphPlacement {
    int pen_x;
    int left;
    int width;
};

inline constexpr int kGlyphAdvance = 6;  // space_advance + 1, for every character

// offsets carries the strip width as its last entry. Lower-case letters use
// their capitals; characters without a glyph, and glyphs whose offsets leave
// no columns, are skipped but still advance the pen.
std::vector<GlyphPlacement> PlaceGlyphs(const std::vector<char>& chars, const std::vector<int>& offsets,
                                        std::string_view text, int x);

}  // namespace tk
