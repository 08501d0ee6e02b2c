/*
 * Creates two skinned child windows from layout lines and paints the progress bar. Each
 * CreateFromLayout parses its line, loads its pictures, then creates the window, returning 0 if
 * parsing or creation fails and 1 otherwise. SetValue stores both numbers and repaints, and
 * OnPaint takes the boundary column from Split to draw one picture on each side.
 */
#include "toolkit/controls/bitmap_text.h"

#include <algorithm>

#include "toolkit/controls/control_math.h"
#include "toolkit/layout/control_lines.h"

namespace tk {

int CBitmapText::CreateFromLayout(plat::Window* parent, std::string_view rest) {
    const auto line = ParseBitmapTextLine(rest);
    if (!line) return 0;
    name = line->name;
    cell_width = line->cell_width;
    cell_height = line->cell_height;
    charset = " " + line->charset;
    font_picture.LoadJpegResource(line->image);
    plat::WindowParams params;
    params.parent = parent;
    // The bottom comes from the cell height, not the parsed rectangle, so the window is one cell
    // tall.
    params.rect = Rect{line->rect.left, line->rect.top, line->rect.right, line->rect.top + cell_height};
    params.control_id = 100;
    params.style = plat::kStyleVisible;
    return Create(params) ? 1 : 0;
}

int CSkinProgress::CreateFromLayout(plat::Window* parent, std::string_view rest) {
    const auto line = ParseProgressLine(rest);
    if (!line) return 0;
    rest_picture.LoadJpegResource(line->name);
    done_picture.LoadJpegResource(line->name + "_");
    name = line->name;
    plat::WindowParams params;
    params.parent = parent;
    // The rest picture must be loaded by now because it sets the window size.
    params.rect = Rect::FromSize(line->position,
                                 Size{std::max(0, rest_picture.GetWidth()), std::max(0, rest_picture.GetHeight())});
    params.control_id = line->id;
    params.text = name;
    params.style = plat::kStyleVisible;
    return Create(params) ? 1 : 0;
}

void CSkinProgress::SetValue(int new_value, int new_maximum) {
    value = new_value;
    maximum = new_maximum;
    Redraw();
}

int CSkinProgress::Split() const { return ProgressSplit(ClientRect().Width(), value, maximum); }

void CSkinProgress::OnPaint(plat::Canvas& canvas) {
    const Rect client = ClientRect();
    const int split = Split();
    const Rect rest{split, 0, client.right, client.bottom};
    const Rect done{0, 0, split, client.bottom};
    // Passing one rectangle twice keeps the pictures aligned as the split moves.
    if (!rest.Empty()) rest_picture.Draw(canvas, rest, rest);
    if (!done.Empty()) done_picture.Draw(canvas, done, done);
}

}  // namespace tk
