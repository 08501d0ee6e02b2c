#include "toolkit/picture/bitmap_decoder.h"

#include <cstdlib>

namespace tk {
namespace {

uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> b, std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

std::optional<PixelImage> DecodeBitmap(std::span<const uint8_t> bytes) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint32_t data_offset = Le32(bytes, 10);
    const uint32_t header_size = Le32(bytes, 14);
    if (header_size < 40) return std::nullopt;
    const int width = static_cast<int32_t>(Le32(bytes, 18));
    const int raw_height = static_cast<int32_t>(Le32(bytes, 22));
    const int depth = Le16(bytes, 28);
    const uint32_t compression = Le32(bytes, 30);
    if ((depth != 24 && depth != 32) || (compression != 0 && !(compression == 3 && depth == 32))) return std::nullopt;
    if (raw_height == INT32_MIN) return std::nullopt;
    const int height = std::abs(raw_height);
    auto image = PixelImage::Create(width, height, PixelLayout::Colour);
    if (!image) return std::nullopt;
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(depth / 8);
    const std::size_t stride = (static_cast<std::size_t>(width) * bytes_per_pixel + 3) / 4 * 4;
    if (data_offset > bytes.size() || (bytes.size() - data_offset) / stride < static_cast<std::size_t>(height))
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        const int source_row = raw_height > 0 ? height - 1 - y : y;
        const uint8_t* in = bytes.data() + data_offset + static_cast<std::size_t>(source_row) * stride;
        uint8_t* out = image->row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = in[static_cast<std::size_t>(x) * bytes_per_pixel + c];
    }
    return image;
}

}  // namespace tk
