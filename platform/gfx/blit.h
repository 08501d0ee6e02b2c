#pragma once
#include "platform/gfx/canvas.h"

namespace plat {

// Solid opaque fill of a logical rectangle.
void Fill(Canvas& canvas, const Rect& rect, Pixel colour);

// Plain 1:1 copy of `source` (top-down picture coordinates) to logical `at`.
// Parts of the source rectangle outside the source picture are skipped.
void Copy(Canvas& canvas, Point at, SurfaceView source, const Rect& source_rect);

// Copy of `source_rect` stretched into `dest` by nearest neighbour: the
// destination pixel centre maps proportionally into the source rectangle.
void StretchCopy(Canvas& canvas, const Rect& dest, SurfaceView source, const Rect& source_rect);

// The dotted focus frame: every other pixel of the rectangle's edge inverted,
// so drawing it twice restores the pixels.
void DrawFocusRect(Canvas& canvas, const Rect& rect);

}  // namespace plat
