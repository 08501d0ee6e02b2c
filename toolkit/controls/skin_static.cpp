#include "toolkit/controls/skin_static.h"

#include <algorithm>

#include "platform/controls/text_font.h"

namespace tk {

plat::Pixel PixelOf(uint32_t colour) {
    return plat::Rgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                     static_cast<int>((colour >> 16) & 0xFF));
}

bool CSkinStatic::Create(const std::string& static_name, plat::Window* parent, const Rect& line_rect, Point origin,
                         int control_id, uint32_t text_colour) {
    name = static_name;
    colour = text_colour;
    rect = line_rect;
    Rect window = line_rect.Offset(origin);
    // Room for the text drawn at y 6 and its shadow, within the parent.
    const int needed = window.top + 6 + plat::TextFont::Default().Height();
    if (window.bottom < needed) {
        window.bottom = needed;
        if (parent) window.bottom = std::max(line_rect.bottom + origin.y, std::min(needed, parent->ClientRect().bottom));
    }
    plat::WindowParams params;
    params.parent = parent;
    params.rect = window;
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

void CSkinStatic::OnPaint(plat::Canvas& canvas) {
    const plat::TextFont& font = plat::TextFont::Default();
    const int centre = ClientRect().Width() / 2;
    const int half = font.Width(text) / 2;
    font.Draw(canvas, {centre + 1 - half, 6}, text, plat::Rgb(0, 0, 0));
    font.Draw(canvas, {centre - half, 5}, text, PixelOf(colour));
}

}  // namespace tk
