#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace tk::test {

// Encodes a JPEG at quality 100 without chroma subsampling, so solid
// colours survive decoding almost exactly. pixel(x, y) returns 0xRRGGBB
// (grey pictures use the low byte).
std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::function<uint32_t(int, int)>& pixel,
                                bool progressive = false);
std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb);
std::vector<uint8_t> GreyJpeg(int width, int height, uint8_t level);
// The JPEG with its frame header (baseline or progressive) claiming another
// size: a small file that says it is a huge picture.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height);

}  // namespace tk::test
