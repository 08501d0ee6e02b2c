#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// A bitmap font cut from a colour-plus-mask strip described by a glyph-font
// script ("DIGITS"). Every character advances the pen by 6 pixels.
class CGlyphFont {
public:
    virtual ~CGlyphFont() = default;

    // A missing script shows "can't find resources: NAME" and leaves the
    // font empty; a missing picture is reported by the picture loader.
    void Load(const std::string& script);
    void DrawText(int x, int y, std::string_view text, plat::Canvas& canvas) const;
    int GetHeight() const { return glyph_picture.GetHeight(); }

    CSkinImage glyph_picture;
    std::vector<int> glyph_offsets;  // the strip width last
    std::vector<char> glyph_chars;
    int space_advance = 5;
};

}  // namespace tk
