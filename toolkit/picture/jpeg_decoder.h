#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "toolkit/geometry.h"
#include "toolkit/picture/pixel_image.h"

namespace tk {

// Decodes a 1- or 3-component JPEG into a colour picture (B,G,R rows padded
// to 4 bytes; grey samples are repeated into all three). Any other count,
// a picture past the decode limits, or a damaged or cut stream gives
// nullopt; the decoder never ends the process.
std::optional<PixelImage> DecodeJpeg(std::span<const uint8_t> bytes);
// The picture's size as its header gives it, without decoding; nullopt when
// the header cannot be read. Tells a picture too large to decode from a
// damaged one.
std::optional<Size> ReadJpegSize(std::span<const uint8_t> bytes);
std::optional<PixelImage> DecodeJpegFile(const std::string& path);

}  // namespace tk
