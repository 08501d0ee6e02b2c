// Layout and glyph-font scripts come from resource packs, which skins may
// replace: every reader must survive any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/glyphs/glyph_script.h"
#include "toolkit/layout/control_lines.h"
#include "toolkit/layout/layout_script.h"

// Runs the same text through the header, line and glyph-font readers in turn. The parsed values
// are dropped: a run fails only by crashing, hanging or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tk::ReadLayoutHeader(text);
    // The keyword found by the line reader picks the parser for the rest of the line, so a parser
    // is reached only by input that spells its keyword.
    for (const tk::LayoutLine& line : tk::ReadLayoutLines(text)) {
        switch (line.keyword) {
        case tk::LayoutKeyword::Scroller: {
            // A block's buttons carry their own source, whereas a button line outside a block gets
            // its source from the keyword.
            const tk::ScrollerBlock block = tk::ParseScrollerBlock(line.rest);
            for (const auto& button : block.buttons) (void)tk::ParseButtonLine(button.rest, button.source);
            for (const auto& item : block.items) (void)tk::ItemGroup(item);
            break;
        }
        case tk::LayoutKeyword::BitmapButton: (void)tk::ParseButtonLine(line.rest, tk::ButtonSource::Bitmaps); break;
        case tk::LayoutKeyword::PictureButton:
        case tk::LayoutKeyword::PictureButton3: (void)tk::ParseButtonLine(line.rest, tk::ButtonSource::Pictures); break;
        case tk::LayoutKeyword::BitmapText: (void)tk::ParseBitmapTextLine(line.rest); break;
        case tk::LayoutKeyword::Edit: (void)tk::ParseEditLine(line.rest); break;
        case tk::LayoutKeyword::ListBox: (void)tk::ParseListBoxLine(line.rest); break;
        case tk::LayoutKeyword::Progress: (void)tk::ParseProgressLine(line.rest); break;
        default: break;
        }
    }
    if (const auto glyphs = tk::ParseGlyphScript(text)) {
        auto offsets = glyphs->offsets;
        // The offsets are copied so that one more can be added before placing; substr(0, 64) also
        // accepts a shorter or empty text.
        offsets.push_back(196);
        (void)tk::PlaceGlyphs(glyphs->chars, offsets, text.substr(0, 64), 0);
    }
    return 0;
}
