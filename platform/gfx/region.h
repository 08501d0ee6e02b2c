#pragma once
#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace plat {

enum class FillRule { Alternate, Winding };

// One run of covered pixels on a row: left <= x < right.
struct Span {
    int left = 0;
    int right = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// A set of pixels kept as spans per row. Used for polygon window regions
// (clipping painting and hit-testing) and for clip regions of a canvas.
// A pixel belongs to a polygon region when its centre lies inside, so the
// polygon's right and bottom edges are excluded like a rectangle's.
class Region {
public:
    Region() = default;
    static Region FromRect(const Rect& r);
    static Region FromPolygon(std::span<const Point> points, FillRule rule);

    bool Empty() const { return bounds_.Empty(); }
    const Rect& Bounds() const { return bounds_; }
    bool IsRect() const { return rectangular_; }
    bool Contains(Point p) const;

    Region Offset(Point d) const;
    Region Intersect(const Region& other) const;
    Region Intersect(const Rect& r) const;

    // Spans of row y, left to right; empty outside the bounds.
    std::span<const Span> RowSpans(int y) const;

    friend bool operator==(const Region& a, const Region& b);

private:
    void Normalise();

    Rect bounds_;
    bool rectangular_ = true;
    Span whole_row_;                   // the one span of a rectangular region
    std::vector<unsigned> row_start_;  // per row of bounds_, plus one end entry
    std::vector<Span> spans_;
};

}  // namespace plat
