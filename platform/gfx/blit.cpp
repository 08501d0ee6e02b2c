/*
 * Draws fills, copies and focus frames given in logical coordinates. Each operation adds the
 * canvas origin to reach target pixels and writes only those inside the clip.
 */
#include "platform/gfx/blit.h"

#include <algorithm>

#include "platform/gfx/source_map.h"

namespace plat {

void Fill(Canvas& canvas, const Rect& rect, Pixel colour) {
    SurfaceView t = canvas.Target();
    ForEachClippedRun(canvas, rect.Offset(canvas.Origin()),
                      [&](int y, int left, int right) { std::fill(t.Row(y) + left, t.Row(y) + right, colour); });
}

void Copy(Canvas& canvas, Point at, SurfaceView source, const Rect& source_rect) {
    Rect src = source_rect.Intersect(source.Bounds());
    if (src.Empty()) return;
    // What is cut off the source's left or top moves the destination equally: a source_rect
    // starting at x = -3 is cut to 0 and lands 3 pixels further right.
    Point dest_origin = at + canvas.Origin() + Point{src.left - source_rect.left, src.top - source_rect.top};
    Point shift = src.TopLeft() - dest_origin;  // target -> source
    SurfaceView t = canvas.Target();
    ForEachClippedRun(canvas, Rect::FromSize(dest_origin, src.GetSize()), [&](int y, int left, int right) {
        const Pixel* from = source.Row(y + shift.y) + left + shift.x;
        std::copy(from, from + (right - left), t.Row(y) + left);
    });
}

void StretchCopy(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect) {
    if (dest.Empty() || source_rect.Empty()) return;
    if (dest.GetSize() == source_rect.GetSize()) {
        Copy(canvas, dest.TopLeft(), source, source_rect);
        return;
    }
    ForEachStretchedPixel(canvas, dest, source, source_rect, [](Pixel from, Pixel& to) { to = from; });
}

void DrawFocusRect(Canvas& canvas, const Rect& rect) {
    if (rect.Empty()) return;
    SurfaceView t = canvas.Target();
    int step = 0;
    // Walks the frame once, clockwise, inverting every other pixel.
    auto visit = [&](int x, int y) {
        Point p = Point{x, y} + canvas.Origin();
        // The step advances for clipped pixels too, so the dots keep their places under any clip.
        // The XOR leaves the top byte alone.
        if ((step++ & 1) == 0 && canvas.Clip().Contains(p)) t.Row(p.y)[p.x] ^= 0x00FFFFFFu;
    };
    // The pixels are written directly through the target row, so the touched area is reported
    // here.
    canvas.NoteDrawn(rect.Offset(canvas.Origin()).Intersect(canvas.Clip().Bounds()));
    for (int x = rect.left; x < rect.right; ++x) visit(x, rect.top);
    for (int y = rect.top + 1; y < rect.bottom; ++y) visit(rect.right - 1, y);
    // Each side starts past the corner already visited. In a frame one pixel high or wide, the
    // return side would retrace the first and upset the dots.
    if (rect.Height() > 1)
        for (int x = rect.right - 2; x >= rect.left; --x) visit(x, rect.bottom - 1);
    if (rect.Width() > 1)
        for (int y = rect.bottom - 2; y > rect.top; --y) visit(rect.left, y);
}

}  // namespace plat
