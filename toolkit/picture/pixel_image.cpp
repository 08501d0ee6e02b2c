/*
 * Allocates picture buffers with padded rows and turns a stored region, which may lie partly or
 * wholly outside the picture, into one that is safe to loop over.
 */
#include "toolkit/picture/pixel_image.h"

#include <algorithm>

namespace tk {

std::size_t PixelImage::RowBytes(int width, PixelLayout layout) {
    const std::size_t w = static_cast<std::size_t>(width);
    // Rounds up to the padding: width 5 gives 16 bytes for Colour and 24 for Alpha.
    return layout == PixelLayout::Colour ? (3 * w + 3) / 4 * 4 : (4 * w + 7) / 8 * 8;
}

std::optional<PixelImage> PixelImage::Create(int width, int height, PixelLayout layout) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return std::nullopt;
    return PixelImage(width, height, layout);
}

// The stride is set before the buffer that is sized from it; samples start at zero.
PixelImage::PixelImage(int width, int height, PixelLayout layout)
    : width_(width),
      height_(height),
      layout_(layout),
      stride_(RowBytes(width, layout)),
      bytes_(stride_ * static_cast<std::size_t>(height)) {}

void PixelImage::set_roi_channel(int channel) {
    RegionOfInterest r = roi_.value_or(RegionOfInterest{0, 0, 0, width_, height_});
    r.channel = channel;
    roi_ = r;
}

RegionOfInterest PixelImage::EffectiveRoi() const {
    if (!roi_) return RegionOfInterest{0, 0, 0, width_, height_};
    RegionOfInterest r = *roi_;
    // Wide arithmetic keeps x + width from overflowing. With x -10 and width 30, the result is x 0
    // and width 20.
    const long long left = std::max(0, r.x);
    const long long top = std::max(0, r.y);
    const long long right = std::min<long long>(width_, static_cast<long long>(r.x) + std::max(0, r.width));
    const long long bottom = std::min<long long>(height_, static_cast<long long>(r.y) + std::max(0, r.height));
    r.x = static_cast<int>(left);
    r.y = static_cast<int>(top);
    r.width = static_cast<int>(std::max(0LL, right - left));
    r.height = static_cast<int>(std::max(0LL, bottom - top));
    if (r.channel < 0 || r.channel > channels()) r.channel = 0;
    return r;
}

}  // namespace tk
