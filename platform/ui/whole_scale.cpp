#include "platform/ui/whole_scale.h"

#include <algorithm>

namespace plat {

int WholeScaleFactor(Size display, Size content) {
    if (content.width <= 0 || content.height <= 0) return 1;
    const int across = display.width / content.width;
    const int down = display.height / content.height;
    const int factor = std::min(across, down);
    return factor >= 2 ? factor : 1;
}

Size LogicalSize(Size display, int factor) {
    if (factor <= 1) return display;
    return {display.width / factor, display.height / factor};
}

Point ToLogical(Point p, int factor) {
    if (factor <= 1) return p;
    // Floor, so that points left of or above the display stay outside.
    auto floor_div = [factor](int v) { return v >= 0 ? v / factor : -((-v + factor - 1) / factor); };
    return {floor_div(p.x), floor_div(p.y)};
}

Rect ScaleCopy(SurfaceView from, SurfaceView to, const Rect& area, int factor) {
    const int f = std::max(factor, 1);
    Rect source = area.Intersect(from.Bounds());
    // Only whole blocks that fit the display.
    source = source.Intersect({0, 0, to.width / f, to.height / f});
    if (source.Empty()) return {};
    for (int y = source.top; y < source.bottom; ++y) {
        const Pixel* in = from.Row(y) + source.left;
        Pixel* first = to.Row(y * f) + source.left * f;
        Pixel* out = first;
        for (int x = 0; x < source.Width(); ++x) out = std::fill_n(out, f, in[x]);
        for (int r = 1; r < f; ++r) std::copy(first, out, to.Row(y * f + r) + source.left * f);
    }
    return {source.left * f, source.top * f, source.right * f, source.bottom * f};
}

}  // namespace plat
