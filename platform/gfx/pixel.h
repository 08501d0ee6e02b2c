#pragma once
#include <cstdint>

namespace plat {

// One pixel of a surface: 0xAARRGGBB with the colour premultiplied by alpha.
// Window surfaces are opaque (alpha 255).
using Pixel = uint32_t;

constexpr Pixel Rgb(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
// Premultiplied components are given as they are stored.
constexpr Pixel Argb(int a, int r, int g, int b) {
    return (uint32_t(a & 255) << 24) | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
constexpr int AlphaOf(Pixel p) { return int(p >> 24); }
constexpr int RedOf(Pixel p) { return int((p >> 16) & 255); }
constexpr int GreenOf(Pixel p) { return int((p >> 8) & 255); }
constexpr int BlueOf(Pixel p) { return int(p & 255); }

// x / 255 rounded to nearest, exact for 0 <= x <= 255 * 255 + 254.
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace plat
