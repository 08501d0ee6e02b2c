#include "platform/ui/fractional_scale.h"

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

constexpr int kWhole = 256;

// a * w + b * (256 - w) / 256, per channel, rounded.
inline Pixel Mix(Pixel a, Pixel b, int w) {
    if (w >= kWhole) return a;
    const uint32_t v = static_cast<uint32_t>(kWhole - w);
    const uint32_t rb = ((a & 0xFF00FFu) * w + (b & 0xFF00FFu) * v + 0x800080u) >> 8;
    const uint32_t ag = (((a >> 8) & 0xFF00FFu) * w + ((b >> 8) & 0xFF00FFu) * v + 0x800080u);
    return (rb & 0xFF00FFu) | (ag & 0xFF00FF00u);
}

}  // namespace

FractionalScaler::FractionalScaler(DisplayScale scale, Size display, Size logical)
    : columns_(Taps(display.width, logical.width, scale)), rows_(Taps(display.height, logical.height, scale)) {}

std::vector<FractionalScaler::Tap> FractionalScaler::Taps(int display, int logical, DisplayScale scale) {
    const int64_t num = scale.Numerator(), den = scale.Denominator();
    std::vector<Tap> taps(static_cast<size_t>(std::max(display, 0)));
    if (logical <= 0) return {};
    for (int d = 0; d < display; ++d) {
        // The display pixel covers frame span [d * den / num, (d + 1) * den / num),
        // shorter than one frame pixel when enlarging.
        const int64_t start = d * den;  // in 1/num frame pixels
        const int first = static_cast<int>(start / num);
        const int64_t in_first = std::min<int64_t>((first + 1) * num - start, den);
        Tap& t = taps[static_cast<size_t>(d)];
        t.first = std::min(first, logical - 1);
        t.weight = static_cast<int>((in_first * kWhole + den / 2) / den);
        // The last frame pixel has no neighbour to share with.
        if (t.first + 1 >= logical) t.weight = kWhole;
    }
    return taps;
}

std::pair<int, int> FractionalScaler::Reached(const std::vector<Tap>& taps, int from, int to) {
    // Taps run in order, so the reached indices are one run.
    auto begin = std::partition_point(taps.begin(), taps.end(),
                                      [from](const Tap& t) { return t.first + (t.weight < kWhole ? 1 : 0) < from; });
    auto end = std::partition_point(begin, taps.end(), [to](const Tap& t) { return t.first < to; });
    return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

void FractionalScaler::MixRow(const Pixel* in, int in_width, int left, int right, Pixel* out) const {
    for (int x = left; x < right; ++x) {
        const Tap& column = columns_[static_cast<size_t>(x)];
        const int next = std::min(column.first + 1, in_width - 1);
        out[x - left] = Mix(in[column.first], in[next], column.weight);
    }
}

Rect FractionalScaler::Copy(SurfaceView from, SurfaceView to, const Rect& area) const {
    const Rect source = area.Intersect(from.Bounds());
    if (source.Empty() || columns_.empty() || rows_.empty()) return {};
    const auto [left, right] = Reached(columns_, source.left, source.right);
    const auto [top, bottom] = Reached(rows_, source.top, source.bottom);
    // Every tap reached starts inside `source`, so reads stay in `from`.
    const Rect written = Rect{left, top, right, bottom}.Intersect(to.Bounds());
    if (written.Empty()) return {};
    // Each frame row is mixed across once, into one of two rows kept for
    // the display rows that share it; a display row then mixes the two.
    const size_t width = static_cast<size_t>(written.Width());
    std::vector<Pixel> kept(2 * width);
    Pixel* upper = kept.data();
    Pixel* lower = upper + width;
    int upper_at = -1, lower_at = -1;
    for (int y = written.top; y < written.bottom; ++y) {
        const Tap& row = rows_[static_cast<size_t>(y)];
        const int below = row.weight < kWhole && row.first + 1 < from.height ? row.first + 1 : row.first;
        if (upper_at != row.first) {
            if (lower_at == row.first) {
                std::swap(upper, lower);
                std::swap(upper_at, lower_at);
            } else {
                MixRow(from.Row(row.first), from.width, written.left, written.right, upper);
                upper_at = row.first;
            }
        }
        Pixel* out = to.Row(y) + written.left;
        if (below == row.first) {
            std::copy_n(upper, width, out);
            continue;
        }
        if (lower_at != below) {
            MixRow(from.Row(below), from.width, written.left, written.right, lower);
            lower_at = below;
        }
        const int weight = row.weight;
        for (size_t x = 0; x < width; ++x) out[x] = Mix(upper[x], lower[x], weight);
    }
    return written;
}

}  // namespace plat
