/*
 * Draws a dialog label: the piece of the face picture that lies beneath it, then its text twice,
 * black and coloured. Create keeps the unshifted line_rect in rect, which OnEraseBackground later
 * uses as the place in the face to copy from.
 */
#include "toolkit/controls/skin_static.h"

#include "platform/gfx/font.h"
#include "platform/gfx/text.h"

namespace tk {

plat::Pixel PixelOf(uint32_t colour) {
    return plat::Rgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                     static_cast<int>((colour >> 16) & 0xFF));
}

// The window is placed at line_rect moved by origin, while rect stays in face coordinates.
bool CSkinStatic::Create(const std::string& static_name, plat::Window* parent, const Rect& line_rect, Point origin,
                         int control_id, uint32_t text_colour) {
    name = static_name;
    colour = text_colour;
    rect = line_rect;
    plat::WindowParams params;
    params.parent = parent;
    params.rect = line_rect.Offset(origin);
    params.control_id = control_id;
    params.style = plat::kStyleVisible;
    return Window::Create(params);
}

bool CSkinStatic::OnEraseBackground(plat::Canvas& canvas) {
    if (face) {
        const Rect client = ClientRect();
        face->Draw(canvas, client, Rect::FromSize(rect.TopLeft(), client.GetSize()));
    }
    return true;
}

void CSkinStatic::PaintText(plat::Canvas& canvas, Point at) const {
    const plat::Font& font = *plat::Font::Default();
    const int centre = at.x + GetRect().Width() / 2;
    const auto centred = [](plat::Pixel c) { return plat::TextStyle(c, std::nullopt, plat::TextAlign::Centre); };
    // The black copy goes one pixel right and down and is drawn first, so the coloured text covers
    // it where they overlap.
    plat::DrawText(canvas, {centre + 1, at.y + 6}, text, font, centred(plat::Rgb(0, 0, 0)));
    plat::DrawText(canvas, {centre, at.y + 5}, text, font, centred(PixelOf(colour)));
}

void CSkinStatic::OnPaint(plat::Canvas& canvas) { PaintText(canvas, {0, 0}); }

}  // namespace tk
