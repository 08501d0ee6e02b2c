/*
 * Builds and combines pixel sets stored either as one rectangle or as sorted spans per row.
 * FromPolygon scans row centres for edge crossings, AddRowSpans turns the crossings into spans,
 * and Intersect merges the span lists of two regions. Both produce raw rows and finish with
 * Normalise, which sets the true bounds and falls back to the rectangular form where it can. In
 * the row form, row_start_ holds one offset into spans_ per row of bounds_ and a closing entry, so
 * a row's spans lie between two neighbouring offsets.
 */
#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>

namespace plat {

Region Region::FromRect(const Rect& r) {
    Region region;
    if (!r.Empty()) {
        region.bounds_ = r;
        region.whole_row_ = {r.left, r.right};
    }
    return region;
}

namespace {

struct Crossing {
    double x;
    int direction;
};

// Covered pixels between two crossings: those whose centre x + 0.5 lies in [a, b).
Span PixelsBetween(double a, double b) {
    // From 1.2 to 3.5 this gives ceil(0.7) = 1 and ceil(3.0) = 3, so pixels 1 and 2. The centre of
    // pixel 3 lies exactly on b and goes to whatever starts there, so neighbouring intervals never
    // share a pixel.
    return {static_cast<int>(std::ceil(a - 0.5)), static_cast<int>(std::ceil(b - 0.5))};
}

void AddRowSpans(std::vector<Crossing>& crossings, FillRule rule, std::vector<Span>& out) {
    const size_t row_start = out.size();
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        // Under Winding, edges going down add 1 and edges going up subtract 1, and any non-zero
        // sum is inside. Under Alternate each crossing counts 1 and only odd counts are inside.
        winding += rule == FillRule::Winding ? crossings[i].direction : 1;
        bool inside = rule == FillRule::Winding ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        Span s = PixelsBetween(crossings[i].x, crossings[i + 1].x);
        if (s.right <= s.left) continue;
        // Touching or overlapping spans are joined, so [0, 3) and [3, 5) become [0, 5). This gives
        // equal rows equal span lists, which operator== needs. The row_start test keeps the row
        // above from being extended.
        if (out.size() > row_start && out.back().right >= s.left)
            out.back().right = std::max(out.back().right, s.right);
        else
            out.push_back(s);
    }
}

}  // namespace

Region Region::FromPolygon(std::span<const Point> points, FillRule rule) {
    Region region;
    if (points.size() < 3) return region;
    int top = points[0].y, bottom = points[0].y;
    for (Point p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    region.rectangular_ = false;
    // Only the vertical extent is known yet; Normalise finds left and right from the spans.
    region.bounds_ = {0, top, 0, bottom};
    region.row_start_.reserve(static_cast<size_t>(bottom - top) + 1);
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            Point a = points[i];
            Point b = points[(i + 1) % points.size()];
            // A horizontal edge never crosses a row centre, and its zero height would be a
            // division by zero below.
            if (a.y == b.y) continue;
            bool down = a.y < b.y;
            double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
            // Vertices have integer y while yc ends in .5, so a scan line never passes through a
            // vertex and no corner is counted twice.
            if (yc < y0 || yc >= y1) continue;
            // On the edge from (0, 0) to (10, 4), row 1 has yc = 1.5 and crosses at x = 3.75.
            double x = a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        region.row_start_.push_back(static_cast<unsigned>(region.spans_.size()));
        AddRowSpans(crossings, rule, region.spans_);
    }
    region.row_start_.push_back(static_cast<unsigned>(region.spans_.size()));
    region.Normalise();
    return region;
}

// The result points into this region's own storage, so it must not outlive the region or be kept
// across a change to it.
std::span<const Span> Region::RowSpans(int y) const {
    if (y < bounds_.top || y >= bounds_.bottom) return {};
    if (rectangular_) return {&whole_row_, 1};
    size_t row = static_cast<size_t>(y - bounds_.top);
    return {spans_.data() + row_start_[row], spans_.data() + row_start_[row + 1]};
}

bool Region::Contains(Point p) const {
    if (!bounds_.Contains(p)) return false;
    for (const Span& s : RowSpans(p.y))
        if (p.x >= s.left && p.x < s.right) return true;
    return false;
}

Region Region::Offset(Point d) const {
    Region r = *this;
    if (Empty()) return r;
    r.bounds_ = bounds_.Offset(d);
    // Row offsets are relative to bounds_.top, so a vertical move changes only the bounds while a
    // horizontal one shifts every span.
    r.whole_row_ = {whole_row_.left + d.x, whole_row_.right + d.x};
    for (Span& s : r.spans_) s = {s.left + d.x, s.right + d.x};
    return r;
}

Region Region::Intersect(const Rect& rect) const {
    if (rectangular_) return FromRect(bounds_.Intersect(rect));
    return Intersect(FromRect(rect));
}

Region Region::Intersect(const Region& other) const {
    if (rectangular_ && other.rectangular_) return FromRect(bounds_.Intersect(other.bounds_));
    Rect area = bounds_.Intersect(other.bounds_);
    Region r;
    if (area.Empty()) return r;
    r.rectangular_ = false;
    r.bounds_ = {0, area.top, 0, area.bottom};
    for (int y = area.top; y < area.bottom; ++y) {
        r.row_start_.push_back(static_cast<unsigned>(r.spans_.size()));
        auto a = RowSpans(y);
        auto b = other.RowSpans(y);
        size_t i = 0, j = 0;
        // Walks both sorted lists together and drops whichever span ends first, as it cannot meet
        // anything further on. With {0, 5}, {8, 12} against {3, 10} the row becomes {3, 5}, {8,
        // 10}.
        while (i < a.size() && j < b.size()) {
            int left = std::max(a[i].left, b[j].left);
            int right = std::min(a[i].right, b[j].right);
            if (left < right) r.spans_.push_back({left, right});
            if (a[i].right < b[j].right)
                ++i;
            else
                ++j;
        }
    }
    r.row_start_.push_back(static_cast<unsigned>(r.spans_.size()));
    r.Normalise();
    return r;
}

// Trims empty rows at both ends, computes the horizontal bounds, and turns a
// region whose rows all hold the same single span back into a rectangle.
void Region::Normalise() {
    // Needs row_start_ to hold Height() + 1 entries. Only top and bottom of bounds_ are read, so
    // the callers' placeholder left and right do no harm.
    int rows = bounds_.Height();
    int first = 0, last = rows;
    while (first < rows && row_start_[first] == row_start_[first + 1]) ++first;
    while (last > first && row_start_[last - 1] == row_start_[last]) --last;
    // No row has a span, as for a polygon with all its points on one line; the result is the
    // default empty region.
    if (first == last) {
        *this = Region();
        return;
    }
    std::vector<unsigned> starts(row_start_.begin() + first, row_start_.begin() + last + 1);
    std::vector<Span> spans(spans_.begin() + starts.front(), spans_.begin() + starts.back());
    unsigned base = starts.front();
    for (unsigned& s : starts) s -= base;
    int left = spans.front().left, right = spans.front().right;
    bool uniform = true;
    for (size_t row = 0; row + 1 < starts.size(); ++row) {
        // An empty row between filled ones also rules out the rectangular form, which has a span
        // on every row.
        if (starts[row + 1] - starts[row] == 0) uniform = false;
        if (starts[row + 1] - starts[row] != 1 || spans[starts[row]] != spans.front()) uniform = false;
        for (unsigned k = starts[row]; k < starts[row + 1]; ++k) {
            left = std::min(left, spans[k].left);
            right = std::max(right, spans[k].right);
        }
    }
    Rect bounds{left, bounds_.top + first, right, bounds_.top + last};
    if (uniform) {
        *this = FromRect(bounds);
        return;
    }
    bounds_ = bounds;
    row_start_ = std::move(starts);
    spans_ = std::move(spans);
}

bool operator==(const Region& a, const Region& b) {
    // Equal bounds let both regions be walked over the same rows. Going through RowSpans compares
    // pixels covered, not the form in which they are stored.
    if (a.bounds_ != b.bounds_) return false;
    for (int y = a.bounds_.top; y < a.bounds_.bottom; ++y) {
        auto sa = a.RowSpans(y);
        auto sb = b.RowSpans(y);
        if (!std::equal(sa.begin(), sa.end(), sb.begin(), sb.end())) return false;
    }
    return true;
}

}  // namespace plat
