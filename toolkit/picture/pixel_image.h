#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tk {

// Colour: 3 bytes B,G,R per pixel, rows padded to 4 bytes.
// Alpha:  4 bytes R,G,B,A per pixel (colour premultiplied), rows padded to 8 bytes.
enum class PixelLayout { Colour, Alpha };

// Channel of interest (0 = every channel, 1..4 counted in byte order) and a
// rectangle; operations work on the intersection with the picture.
struct RegionOfInterest {
    int channel = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Largest side we accept from any source: pictures come from user-installable
// skin packs, so the size bounds memory before anything is allocated.
inline constexpr int kMaxPictureSide = 8192;

// What a decoder accepts from a file before it allocates anything. The
// game's largest picture is 800 x 600; a small file may claim far more.
inline constexpr int kMaxDecodedSide = 4096;
inline constexpr int64_t kMaxDecodedPixels = 16'000'000;
constexpr bool WithinDecodeLimits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
           int64_t{width} * height <= kMaxDecodedPixels;
}

class PixelImage {
public:
    // Fails (nullopt) for non-positive or oversized dimensions.
    static std::optional<PixelImage> Create(int width, int height, PixelLayout layout);
    static std::size_t RowBytes(int width, PixelLayout layout);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelLayout layout() const { return layout_; }
    int channels() const { return layout_ == PixelLayout::Colour ? 3 : 4; }
    std::size_t stride() const { return stride_; }

    uint8_t* row(int y) { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }
    const uint8_t* row(int y) const { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    std::size_t byte_size() const { return bytes_.size(); }

    // Sample of channel (1-based, byte order) at (x, y).
    uint8_t at(int x, int y, int channel) const { return row(y)[x * channels() + channel - 1]; }
    uint8_t& at(int x, int y, int channel) { return row(y)[x * channels() + channel - 1]; }

    const std::optional<RegionOfInterest>& roi() const { return roi_; }
    void set_roi(const RegionOfInterest& roi) { roi_ = roi; }
    void set_roi_channel(int channel);
    void clear_roi() { roi_.reset(); }
    // The region clipped to the picture; the whole picture when none is set.
    RegionOfInterest EffectiveRoi() const;

private:
    PixelImage(int width, int height, PixelLayout layout);

    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::Colour;
    std::size_t stride_ = 0;
    std::vector<uint8_t> bytes_;
    std::optional<RegionOfInterest> roi_;
};

}  // namespace tk
