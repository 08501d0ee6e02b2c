#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gfx/pixel.h"

namespace app::test {

// True when the pixel is the colour 0xRRGGBB within a JPEG's rounding.
inline bool Near(plat::Pixel p, uint32_t rgb, int tolerance = 6) {
    return std::abs(plat::RedOf(p) - static_cast<int>(rgb >> 16 & 255)) <= tolerance &&
           std::abs(plat::GreenOf(p) - static_cast<int>(rgb >> 8 & 255)) <= tolerance &&
           std::abs(plat::BlueOf(p) - static_cast<int>(rgb & 255)) <= tolerance;
}

inline std::string Hex(plat::Pixel p) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06X", p & 0xFFFFFFu);
    return buffer;
}

}  // namespace app::test
