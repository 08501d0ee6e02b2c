#pragma once
#include <string>
#include <string_view>

#include "platform/ui/window.h"
#include "toolkit/glyphs/glyph_font.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// One line of glyph-font text over the slice of the main face under it:
// Black's clock and the information line.
class CDigitsView : public plat::Window {
public:
    static constexpr int kControlId = 101;

    // rect is in face coordinates; the window goes at rect + origin in parent.
    bool CreateFromLayout(plat::Window& parent, const tk::CSkinImage* face_picture, const std::string& font_name,
                          const plat::Rect& face_rect, plat::Point face_origin);
    // Stores the text and paints it at once.
    void SetText(std::string_view new_text);
    const std::string& Text() const { return text; }

    tk::CGlyphFont font;
    plat::Rect rect;
    const tk::CSkinImage* face = nullptr;
    plat::Point origin;
    std::string text;

protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
};

// Draws the part of the face under a child window, then text, onto canvas.
void DrawOverFace(plat::Canvas& canvas, const tk::CSkinImage* face, const plat::Rect& face_rect,
                  const tk::CGlyphFont& font, std::string_view text);

}  // namespace app
