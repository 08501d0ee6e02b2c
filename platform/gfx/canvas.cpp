/*
 * Ties a target picture to an origin and a clip held in target coordinates. The base clip is cut
 * to the target's bounds, so passing the clip test also keeps GetPixel inside the picture.
 */
#include "platform/gfx/canvas.h"

namespace plat {

Canvas::Canvas(Surface& surface) : Canvas(surface.View()) {}

Canvas::Canvas(SurfaceView target) : Canvas(target, {0, 0}, Region::FromRect(target.Bounds())) {}

Canvas::Canvas(SurfaceView target, Point origin, Region base_clip)
    : target_(target), origin_(origin), base_clip_(base_clip.Intersect(target.Bounds())), clip_(base_clip_) {}

void Canvas::SetClipRegion(const Region* logical) {
    // Starts from base_clip_ each time, so a new region replaces the previous one and cannot widen
    // the base.
    clip_ = logical ? base_clip_.Intersect(logical->Offset(origin_)) : base_clip_;
}

std::optional<Pixel> Canvas::GetPixel(Point logical) const {
    Point p = logical + origin_;
    if (!clip_.Contains(p)) return std::nullopt;
    return target_.At(p.x, p.y);
}

}  // namespace plat
