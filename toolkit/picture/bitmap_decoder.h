#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/picture/pixel_image.h"

namespace tk {

// Decodes an uncompressed BMP of 1, 4 or 8 bits with a colour table, or of
// 24 or 32 bits, into a colour picture; anything else (other depths,
// compression, sizes past the decode limits, truncated data, indices past
// the colour table) gives nullopt.
std::optional<PixelImage> DecodeBitmap(std::span<const uint8_t> bytes);

}  // namespace tk
