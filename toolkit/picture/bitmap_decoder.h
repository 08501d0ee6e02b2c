#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/picture/pixel_image.h"

namespace tk {

// Decodes an uncompressed 24- or 32-bit BMP into a colour picture; anything
// else (other depths, compression, sizes past kMaxPictureSide, truncated
// data) gives nullopt.
std::optional<PixelImage> DecodeBitmap(std::span<const uint8_t> bytes);

}  // namespace tk
