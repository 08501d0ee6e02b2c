#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sound/audio_device.h"
#include "platform/sound/warning_beep.h"
#include "platform/ui/whole_scale.h"

namespace plat {
namespace {

TEST(WholeScale, FactorOnlyWhereTheDisplayHoldsTwiceTheFaceBothWays) {
    struct Case {
        Size display;
        int factor;
        Size logical;
    } cases[] = {
        {{1280, 1024}, 1, {1280, 1024}},  // not twice across
        {{1920, 1080}, 1, {1920, 1080}},  // twice across, not down
        {{1600, 1200}, 2, {800, 600}},
        {{2560, 1440}, 2, {1280, 720}},
        {{3840, 2160}, 3, {1280, 720}},   // 4 across, 3 down
        {{5120, 2880}, 4, {1280, 720}},
        {{800, 600}, 1, {800, 600}},
    };
    for (const Case& c : cases) {
        const int f = WholeScaleFactor(c.display, {800, 600});
        EXPECT_EQ(f, c.factor) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(LogicalSize(c.display, f), c.logical);
    }
    EXPECT_EQ(WholeScaleFactor({3840, 2160}, {}), 1);
}

TEST(WholeScale, DisplayPointsMapToTheirBlock) {
    struct Case {
        Point display;
        int factor;
        Point logical;
    } cases[] = {{{0, 0}, 2, {0, 0}}, {{1, 1}, 2, {0, 0}}, {{2, 5}, 2, {1, 2}}, {{-1, -3}, 2, {-1, -2}},
                 {{8, 8}, 3, {2, 2}}, {{9, 9}, 3, {3, 3}}, {{7, 7}, 1, {7, 7}}};
    for (const Case& c : cases) EXPECT_EQ(ToLogical(c.display, c.factor), c.logical);
}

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
