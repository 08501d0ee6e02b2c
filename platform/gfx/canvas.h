#pragma once
#include <optional>

#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

namespace plat {

class Surface;

// Where drawing goes: a target surface, the target position of logical (0, 0)
// and a clip. A window's canvas targets its top-level backing surface with
// the origin at the window's client corner and the window's visible area as
// base clip; a memory canvas targets a surface of its own.
class Canvas {
public:
    Canvas() = default;
    explicit Canvas(Surface& surface);
    explicit Canvas(SurfaceView target);
    Canvas(SurfaceView target, Point origin, Region base_clip);

    // A clip region in logical coordinates, intersected with the base clip;
    // nullptr removes it. Applies to every drawing call, blends included.
    void SetClipRegion(const Region* logical);

    SurfaceView Target() const { return target_; }
    Point Origin() const { return origin_; }
    // Effective clip in target coordinates.
    const Region& Clip() const { return clip_; }
    // Clip bounds in logical coordinates.
    Rect ClipBox() const { return clip_.Bounds().Offset({-origin_.x, -origin_.y}); }
    bool Visible(Point logical) const { return clip_.Contains(logical + origin_); }
    // The pixel at a logical point, or nullopt when outside the clip.
    std::optional<Pixel> GetPixel(Point logical) const;

    // Bounds of every target pixel drawn so far (target coordinates): what a
    // window canvas hands on to be shown, rather than its whole clip.
    Rect Drawn() const { return drawn_; }
    void NoteDrawn(const Rect& target_area) const { drawn_ = drawn_.Union(target_area); }

private:
    SurfaceView target_;
    Point origin_;
    Region base_clip_;
    Region clip_;
    // mutable: drawing calls take the canvas as const where they only write pixels.
    mutable Rect drawn_;
};

// Calls fn(y, left, right, source_row) for every clipped run of the target
// rectangle `area` (target coordinates), top to bottom.
template <typename Fn>
void ForEachClippedRun(const Canvas& canvas, const Rect& area, Fn&& fn) {
    const Region& clip = canvas.Clip();
    Rect box = clip.Bounds().Intersect(area);
    if (box.Empty()) return;
    canvas.NoteDrawn(box);
    for (int y = box.top; y < box.bottom; ++y) {
        for (const Span& s : clip.RowSpans(y)) {
            int left = std::max(s.left, box.left);
            int right = std::min(s.right, box.right);
            if (left < right) fn(y, left, right);
        }
    }
}

}  // namespace plat
