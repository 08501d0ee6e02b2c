#pragma once
#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace plat {

// Presenting a program drawn for a small screen on a large display, as a
// desktop does for programs that know nothing of pixel density: every pixel
// becomes a factor x factor block, so edges stay sharp.

// The largest whole factor by which `content` fits `display`, when the
// display holds at least twice the content both ways; 1 otherwise.
int WholeScaleFactor(Size display, Size content);

// The area the program sees: the display divided by the factor.
Size LogicalSize(Size display, int factor);

// A display point in the program's coordinates (the block it falls in).
Point ToLogical(Point display_point, int factor);

// Copies `area` of `from` (logical pixels) into `to` enlarged by `factor`;
// parts that fall outside either surface are left out. Returns the display
// rectangle written.
Rect ScaleCopy(SurfaceView from, SurfaceView to, const Rect& area, int factor);

}  // namespace plat
