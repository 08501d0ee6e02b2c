#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sound/audio_device.h"
#include "platform/sound/warning_beep.h"
#include "platform/ui/whole_scale.h"

namespace plat {
namespace {

// Each pixel becomes a sharp block; only the damaged area is written and
// nothing outside the display.
TEST(WholeScale, CopyEnlargesTheDamagedAreaOnly) {
    Surface logical({4, 3});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) logical.Set(x, y, Rgb(10 * x, 10 * y, 1));
    Surface display({11, 9}, Rgb(0, 0, 0));  // room for 3 x 3 blocks of 3
    const Rect written = ScaleCopy(logical.View(), display.View(), {1, 1, 4, 3}, 3);
    EXPECT_EQ(written, (Rect{3, 3, 9, 9}));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool inside = written.Contains({x, y});
            const Pixel expected = inside ? logical.At(x / 3, y / 3) : Rgb(0, 0, 0);
            EXPECT_EQ(display.At(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(ScaleCopy(logical.View(), display.View(), {5, 5, 9, 9}, 3).Empty());
}

// The warning is short, audible, and starts and ends at silence (no click).
TEST(WarningBeep, ShortToneWithSoftEdges) {
    const std::vector<int16_t> s = WarningBeepSamples();
    const size_t frames = s.size() / AudioDevice::kChannels;
    EXPECT_EQ(s.size() % AudioDevice::kChannels, 0u);
    EXPECT_GT(frames, AudioDevice::kFrequency / 20u);  // over 50 ms
    EXPECT_LT(frames, AudioDevice::kFrequency / 4u);   // under 250 ms
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int{v}));
    EXPECT_GT(peak, 5000);
    EXPECT_LT(peak, 32767);
    EXPECT_LT(std::abs(int{s.front()}), 200);
    EXPECT_LT(std::abs(int{s.back()}), 200);
}

}  // namespace
}  // namespace plat
