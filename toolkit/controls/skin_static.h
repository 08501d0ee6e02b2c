#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/window.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// A label over a dialog's face: shows the face under it and one line of
// text centred, with a one-pixel black shadow, in the default font. The
// text starts 5 pixels down and may be taller than the rectangle: the
// dialog paints it whole onto its face (PaintText), and the label repaints
// the part inside its own window.
class CSkinStatic : public plat::Window {
public:
    explicit CSkinStatic(const CSkinImage* face_picture) : face(face_picture) {}

    bool Create(const std::string& static_name, plat::Window* parent, const Rect& line_rect, Point origin,
                int control_id, uint32_t text_colour);
    // Shown at the next paint.
    void SetText(const std::string& new_text) { text = new_text; }
    // Draws the text with the label's top-left corner at `at`.
    void PaintText(plat::Canvas& canvas, Point at) const;

    const CSkinImage* face;
    Rect rect;
    uint32_t colour = 0;
    std::string text;
    std::string name;

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    void OnPaint(plat::Canvas& canvas) override;
};

// A colour reference (red in the low byte) as a surface pixel.
plat::Pixel PixelOf(uint32_t colour);

}  // namespace tk
