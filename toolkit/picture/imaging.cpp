/*
 * Copies, blends, inverts, fills and scales picture samples, in place or from one picture into
 * another. Operations on two pictures first clip both regions, then walk offsets from the two
 * top-left corners, so their loops need no bounds checks. Scaling builds a list of weighted source
 * samples for each output position of each axis and applies the lists in two passes. An empty
 * region or an out-of-range channel number leaves the samples as they were.
 */
#include "toolkit/picture/imaging.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk::imaging {
namespace {

struct Span {
    RegionOfInterest src;
    RegionOfInterest dst;
    // The size both regions share. Loops must use it and not the width and height inside src or
    // dst, since either region may be the larger one.
    int width;
    int height;
};

// Each region is clipped on its own, then the smaller size wins: 100 x 50 against 80 x 60 gives 80
// x 50. Clipping one region on the left does not shift the other, so a caller that needs that must
// offset it itself.
Span RegionPair(const PixelImage& src, const PixelImage& dst) {
    const RegionOfInterest s = src.EffectiveRoi();
    const RegionOfInterest d = dst.EffectiveRoi();
    return Span{s, d, std::min(s.width, d.width), std::min(s.height, d.height)};
}

// The limits are tested before the cast, so rounding noise just outside 0..255 cannot wrap round.
// Halves round up: 127.5 gives 128.
uint8_t Clamp255(double v) {
    if (v <= 0.0) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

// One output sample of a separable pass: a weighted sum of input samples.
struct Tap {
    int index;
    double weight;
};

std::vector<std::vector<Tap>> LinearTaps(int src_size, int dst_size) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst_size));
    const double scale = static_cast<double>(src_size) / dst_size;
    for (int i = 0; i < dst_size; ++i) {
        // Lines up sample centres, not edges. Scaling 2 samples to 4 gives positions -0.25, 0.25,
        // 0.75 and 1.25; the first and last are clamped to 0 and 1, and 0.25 takes weights 0.75
        // and 0.25.
        double pos = (i + 0.5) * scale - 0.5;
        pos = std::clamp(pos, 0.0, static_cast<double>(src_size - 1));
        const int i0 = static_cast<int>(std::floor(pos));
        // At the last sample both taps name the same index; their weights still add up to 1.
        const int i1 = std::min(i0 + 1, src_size - 1);
        const double f = pos - i0;
        taps[static_cast<std::size_t>(i)] = {{i0, 1.0 - f}, {i1, f}};
    }
    return taps;
}

// Each output sample is the average of the input interval it covers.
std::vector<std::vector<Tap>> AreaTaps(int src_size, int dst_size) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst_size));
    const double scale = static_cast<double>(src_size) / dst_size;
    for (int i = 0; i < dst_size; ++i) {
        const double begin = i * scale;
        const double end = (i + 1) * scale;
        for (int k = static_cast<int>(std::floor(begin)); k < src_size && k < end; ++k) {
            // The part of input sample k inside the interval. For 3 samples to 2, scale is 1.5 and
            // output 0 covers all of sample 0 and half of sample 1, giving weights 2/3 and 1/3.
            const double cover = std::min(end, k + 1.0) - std::max(begin, static_cast<double>(k));
            if (cover > 0.0) taps[static_cast<std::size_t>(i)].push_back({k, cover / scale});
        }
    }
    return taps;
}

// Chosen for each axis separately, so one resize may average across and interpolate down. An
// unchanged axis gets a single tap of weight 1, which keeps its samples exact; codes other than
// kSuperSample mean linear.
std::vector<std::vector<Tap>> AxisTaps(int src_size, int dst_size, int interpolation) {
    if (src_size == dst_size) {
        std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(dst_size));
        for (int i = 0; i < dst_size; ++i) taps[static_cast<std::size_t>(i)] = {{i, 1.0}};
        return taps;
    }
    if (interpolation == kSuperSample && dst_size < src_size) return AreaTaps(src_size, dst_size);
    return LinearTaps(src_size, dst_size);
}

}  // namespace

void CopyChannel(const PixelImage& src, int from, PixelImage& dst, int to) {
    // Channels count from 1, and a colour picture has no channel 4. The regions' own channel of
    // interest plays no part here.
    if (from < 1 || from > src.channels() || to < 1 || to > dst.channels()) return;
    const Span s = RegionPair(src, dst);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) dst.at(s.dst.x + x, s.dst.y + y, to) = src.at(s.src.x + x, s.src.y + y, from);
}

// Must run once on straight colour: a second call would darken the samples again. With alpha 128,
// a sample of 200 becomes 100.
void Premultiply(PixelImage& image) {
    if (image.layout() != PixelLayout::Alpha) return;
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = Div255(static_cast<unsigned>(p[c]) * p[3]);
    }
}

// Touches the alpha bytes alone, so callers building a picture run it before Premultiply, which
// then uses the reduced alpha.
void ScaleAlpha(PixelImage& image, int k) {
    if (image.layout() == PixelLayout::Alpha) {
        const unsigned factor = static_cast<unsigned>(std::clamp(k, 0, 255));
        for (int y = 0; y < image.height(); ++y) {
            uint8_t* p = image.row(y);
            for (int x = 0; x < image.width(); ++x) p[x * 4 + 3] = Div255(p[x * 4 + 3] * factor);
        }
    }
    // Runs for a colour picture too, and gives a picture without a region one that spans it whole.
    image.set_roi_channel(0);
}

void Invert(PixelImage& image) {
    const RegionOfInterest r = image.EffectiveRoi();
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            for (int c = 1; c <= image.channels(); ++c)
                if (r.channel == 0 || r.channel == c) image.at(x, y, c) = static_cast<uint8_t>(~image.at(x, y, c));
}

void Fill(PixelImage& image, uint8_t blue, uint8_t green, uint8_t red) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            image.at(x, y, 1) = blue;
            image.at(x, y, 2) = green;
            image.at(x, y, 3) = red;
        }
}

// Moves bytes only: the layout tag, channel 2 and any alpha stay as they are.
void SwapRedBlue(PixelImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) std::swap(image.at(x, y, 1), image.at(x, y, 3));
    image.set_roi_channel(0);
}

void Resize(const PixelImage& src, PixelImage& dst, int interpolation) {
    const RegionOfInterest s = src.EffectiveRoi();
    const RegionOfInterest d = dst.EffectiveRoi();
    // Also protects the tap builders, which divide by the output size and clamp to the last source
    // index.
    if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
    const int channels = std::min(src.channels(), dst.channels());
    const auto xtaps = AxisTaps(s.width, d.width, interpolation);
    const auto ytaps = AxisTaps(s.height, d.height, interpolation);

    // Horizontal pass into a d.width x s.height buffer, then the vertical pass.
    std::vector<double> rows(static_cast<std::size_t>(d.width) * s.height * channels);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0.0;
                for (const Tap& t : xtaps[static_cast<std::size_t>(x)])
                    sum += t.weight * src.at(s.x + t.index, s.y + y, c + 1);
                // Sums stay as doubles between the passes, so rounding happens once, at the final
                // write.
                rows[(static_cast<std::size_t>(y) * d.width + x) * channels + c] = sum;
            }
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0.0;
                // The index counts rows from the top of the source region, matching how the buffer
                // was filled.
                for (const Tap& t : ytaps[static_cast<std::size_t>(y)])
                    sum += t.weight * rows[(static_cast<std::size_t>(t.index) * d.width + x) * channels + c];
                dst.at(d.x + x, d.y + y, c + 1) = Clamp255(sum);
            }
}

void CopyPixels(const PixelImage& src, PixelImage& dst) {
    const Span s = RegionPair(src, dst);
    const int channels = std::min(src.channels(), dst.channels());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 1; c <= channels; ++c)
                dst.at(s.dst.x + x, s.dst.y + y, c) = src.at(s.src.x + x, s.src.y + y, c);
}

void BlendConstant(const PixelImage& src, PixelImage& dst, int alpha) {
    const unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const Span s = RegionPair(src, dst);
    const int channels = std::min(src.channels(), dst.channels());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 1; c <= channels; ++c) {
                uint8_t& t = dst.at(s.dst.x + x, s.dst.y + y, c);
                // The two weights add up to 255, so the result fits a byte and is rounded once.
                // With s 200, t 100 and a 64, the sum 31900 gives 125.
                t = Div255(src.at(s.src.x + x, s.src.y + y, c) * a + t * (255u - a));
            }
}

void CompositeOver(const PixelImage& src, PixelImage& dst) {
    if (src.layout() != PixelLayout::Alpha) return;
    const Span s = RegionPair(src, dst);
    // The source has four channels here, so the target's count is within range for both.
    const int channels = dst.channels();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const unsigned keep = 255u - src.at(s.src.x + x, s.src.y + y, 4);
            for (int c = 1; c <= channels; ++c) {
                uint8_t& t = dst.at(s.dst.x + x, s.dst.y + y, c);
                const unsigned v = src.at(s.src.x + x, s.src.y + y, c) + Div255(t * keep);
                // Needed only when a source sample exceeds its alpha: 200 with alpha 100 over 255
                // would give 355.
                t = static_cast<uint8_t>(std::min(v, 255u));
            }
        }
}

}  // namespace tk::imaging
