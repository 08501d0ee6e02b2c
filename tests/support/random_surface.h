#pragma once
#include <random>

#include "platform/gfx/surface.h"

namespace test {

// Opaque noise: every pixel differs from its neighbours, so an enlargement
// that reads one wrong face pixel shows.
inline plat::Surface RandomFrame(plat::Size size, unsigned seed) {
    std::mt19937 random(seed);
    plat::Surface s(size);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) s.Set(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return s;
}

}  // namespace test
