/*
 * Keeps a copy of the last shown frame and narrows a repainted area to the rectangles that differ
 * from it. Until every pixel has been shown once, areas are passed on whole; after that they are
 * compared band by band. The copy is updated as changes are reported, so the caller must show each
 * rectangle it gets.
 */
#include "platform/ui/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Rows compared together: one changed rectangle at most per band, so two
// squares changed far apart are not enlarged with everything between them.
constexpr int kBandRows = 16;

}  // namespace

// The emptied surface makes the next TakeChanges see a new size and set up the map and its count
// again.
void ShownFrame::Forget() {
    pixels_ = Surface();
    known_.clear();
    all_known_ = false;
}

void ShownFrame::ShowUniform(Size size, Pixel colour) {
    Forget();
    pixels_.Resize(size, colour);
    all_known_ = true;
}

void ShownFrame::TakeChanges(SurfaceView now, const Rect& area, std::vector<Rect>& changed) {
    const Rect r = area.Intersect(now.Bounds());
    if (r.Empty()) return;
    if (pixels_.GetSize() != Size{now.width, now.height}) {
        Forget();
        pixels_.Resize({now.width, now.height});
        known_.assign(static_cast<size_t>(now.width) * now.height, 0);
        unknown_left_ = static_cast<int64_t>(now.width) * now.height;
    }
    if (!all_known_) {
        // Partly shown: the whole area is enlarged once, as it was before.
        TakeUnknown(now, r);
        changed.push_back(r);
        return;
    }
    for (int top = r.top; top < r.bottom; top += kBandRows) {
        // Bands start at the area's top: rows 5 to 40 split at 21 and 37.
        const Rect part = CompareBand(now, {r.left, top, r.right, std::min(top + kBandRows, r.bottom)});
        if (!part.Empty()) changed.push_back(part);
    }
}

Rect ShownFrame::CompareBand(SurfaceView now, const Rect& band) {
    Rect found;
    const size_t width = static_cast<size_t>(band.Width());
    for (int y = band.top; y < band.bottom; ++y) {
        const Pixel* in = now.Row(y) + band.left;
        Pixel* shown = pixels_.Row(y) + band.left;
        if (std::memcmp(in, shown, width * sizeof(Pixel)) == 0) continue;
        const auto [first, ignored] = std::mismatch(in, in + width, shown);
        // The leftward scan below has no bound of its own and relies on at least one differing
        // pixel in the row.
        if (first == in + width) continue;
        const int left = static_cast<int>(first - in);
        int right = static_cast<int>(width);
        while (in[right - 1] == shown[right - 1]) --right;
        std::copy(in + left, in + right, shown + left);
        found = found.Union({band.left + left, y, band.left + right, y + 1});
    }
    return found;
}

void ShownFrame::TakeUnknown(SurfaceView now, const Rect& area) {
    for (int y = area.top; y < area.bottom; ++y) {
        std::copy(now.Row(y) + area.left, now.Row(y) + area.right, pixels_.Row(y) + area.left);
        uint8_t* known = known_.data() + static_cast<size_t>(y) * now.width;
        for (int x = area.left; x < area.right; ++x) {
            // Counts a pixel only the first time, so overlapping areas do not bring the total to
            // zero early.
            unknown_left_ -= known[x] == 0;
            known[x] = 1;
        }
    }
    if (unknown_left_ == 0) {
        all_known_ = true;
        known_ = {};
    }
}

}  // namespace plat
