/*
 * Supplies the integer points, sizes and half-open rectangles that surfaces, regions and canvases
 * compute with. All operations return new values and leave their operands alone.
 */
#pragma once
#include <algorithm>

namespace plat {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Half-open rectangle: covers left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect FromSize(Point origin, Size size) {
        return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    }
    static Rect FromSize(Size size) { return {0, 0, size.width, size.height}; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Size GetSize() const { return {Width(), Height()}; }
    Point TopLeft() const { return {left, top}; }
    // Reversed edges count as empty too, so a rectangle made from a negative size covers nothing,
    // though Width or Height is then negative.
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    Rect Offset(Point d) const { return {left + d.x, top + d.y, right + d.x, bottom + d.y}; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        // Rectangles that only touch have no common pixel, as with right 5 against left 5.
        // Returning Rect{} gives every empty intersection the same value, which matters because ==
        // compares the raw edges.
        return r.Empty() ? Rect{} : r;
    }
    // Smallest rectangle covering both; an empty side does not count.
    Rect Union(const Rect& o) const {
        // Without these checks a default Rect would pull the result towards (0, 0), and an area
        // accumulated from an empty start would be too large.
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace plat
