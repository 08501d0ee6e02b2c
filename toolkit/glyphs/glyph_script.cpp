/*
 * Parses glyph-font scripts and works out which strip columns each character of a text needs.
 * Parsing keeps characters and offsets parallel; placement relies on that and on one extra closing
 * offset.
 */
#include "toolkit/glyphs/glyph_script.h"

#include "toolkit/layout/script_stream.h"

namespace tk {

std::optional<GlyphScript> ParseGlyphScript(std::string_view text) {
    ScriptStream s(text);
    GlyphScript script;
    if (!s.ReadWord(script.colour_picture) || !s.ReadWord(script.mask_picture)) return std::nullopt;
    char c = 0;
    int offset = 0;
    // A pair is stored only when both parts were read, so the first incomplete pair ends the list.
    while (s.ReadChar(c) && s.ReadInt(offset)) {
        script.chars.push_back(c);
        script.offsets.push_back(offset);
    }
    return script;
}

std::vector<GlyphPlacement> PlaceGlyphs(const std::vector<char>& chars, const std::vector<int>& offsets,
                                        std::string_view text, int x) {
    std::vector<GlyphPlacement> out;
    int pen = x;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        for (std::size_t j = 0; j < chars.size() && j + 1 < offsets.size(); ++j) {
            if (chars[j] != c) continue;
            // The last column before the next glyph is left out: offsets 0 and 6 give a width of
            // 5.
            const int width = offsets[j + 1] - offsets[j] - 1;
            if (width > 0 && offsets[j] >= 0) out.push_back({pen, offsets[j], width});
            break;
        }
        pen += kGlyphAdvance;
    }
    return out;
}

}  // namespace tk
