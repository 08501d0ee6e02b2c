/*
 * Loads a bitmap font from a script and draws text with it. Load fills the strip picture and the
 * parallel character and offset lists; DrawText has PlaceGlyphs turn a text into strip columns and
 * copies those from the picture.
 */
#include "toolkit/glyphs/glyph_font.h"

#include "toolkit/environment.h"
#include "toolkit/glyphs/glyph_script.h"

namespace tk {

void CGlyphFont::Load(const std::string& script) {
    const auto text = FindScript(script);
    if (!text) {
        ShowMessageBox("can't find resources: " + script);
        return;
    }
    const auto parsed = ParseGlyphScript(*text);
    if (!parsed) return;
    glyph_picture.LoadJpegWithMask(parsed->colour_picture, parsed->mask_picture, 255);
    glyph_chars = parsed->chars;
    glyph_offsets = parsed->offsets;
    // Must follow the picture load: the strip width is the right edge from which the last glyph's
    // width is computed.
    glyph_offsets.push_back(glyph_picture.GetWidth());
}

void CGlyphFont::DrawText(int x, int y, std::string_view text, plat::Canvas& canvas) const {
    const int height = glyph_picture.GetHeight();
    for (const GlyphPlacement& glyph : PlaceGlyphs(glyph_chars, glyph_offsets, text, x))
        glyph_picture.AlphaDraw(canvas, Rect{glyph.pen_x, y, glyph.pen_x + glyph.width, y + height},
                                Rect{glyph.left, 0, glyph.left + glyph.width, height}, 255);
}

}  // namespace tk
