#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/display_scale.h"
#include "platform/ui/fractional_scale.h"

#include "random_surface.h"

namespace plat {
namespace {

constexpr Size kFace{800, 600};

// The largest factor that fits, whole or not; a display no larger than the
// face both ways is shown one to one.
TEST(DisplayScale, LargestFactorThatFitsAndTheAreaTheProgramSees) {
    struct Case {
        Size display;
        int num, den;
        Size logical;
    } cases[] = {
        {{1366, 768}, 32, 25, {1068, 600}},                                    // 1.28, rounded up to cover the display
        {{1920, 1080}, 9, 5, {1067, 600}},  {{1280, 1024}, 8, 5, {800, 640}},  // width limits
        {{1024, 768}, 32, 25, {800, 600}},  {{2560, 1440}, 12, 5, {1067, 600}},
        {{1600, 1200}, 2, 1, {800, 600}},   // whole: sharp blocks as before
        {{3200, 1800}, 3, 1, {1066, 600}},  // a partial block left out
        {{3840, 2160}, 18, 5, {1067, 600}}, {{800, 600}, 1, 1, {800, 600}},
        {{800, 1200}, 1, 1, {800, 1200}},  // one way only fits once
        {{640, 480}, 1, 1, {640, 480}},    // smaller: never shrunk
    };
    for (const Case& c : cases) {
        const DisplayScale s = DisplayScale::ToFit(c.display, kFace);
        EXPECT_EQ(s.Numerator(), c.num) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(s.Denominator(), c.den) << c.display.width << "x" << c.display.height;
        EXPECT_EQ(s.LogicalSize(c.display), c.logical) << c.display.width << "x" << c.display.height;
    }
    EXPECT_EQ(DisplayScale::ToFit({3840, 2160}, {}), DisplayScale());
}

TEST(DisplayScale, DisplayPointsMapToThePixelUnderThem) {
    const DisplayScale two = DisplayScale::ToFit({1600, 1200}, kFace);
    const DisplayScale three = DisplayScale::ToFit({2400, 1800}, kFace);
    const DisplayScale fractional = DisplayScale::ToFit({1920, 1080}, kFace);  // 1.8
    struct Case {
        DisplayScale scale;
        Point display, logical;
    } cases[] = {
        {two, {0, 0}, {0, 0}},
        {two, {1, 1}, {0, 0}},
        {two, {2, 5}, {1, 2}},
        {two, {-1, -3}, {-1, -2}},
        {three, {8, 8}, {2, 2}},
        {three, {9, 9}, {3, 3}},
        {DisplayScale(), {7, 7}, {7, 7}},
        {fractional, {0, 0}, {0, 0}},
        {fractional, {1, 1}, {0, 0}},  // centre 1.5 / 1.8 = 0.83
        {fractional, {2, 3}, {1, 1}},
        {fractional, {-1, -2}, {-1, -1}},
        {fractional, {1919, 1079}, {1066, 599}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.scale.ToLogical(c.display), c.logical) << c.display.x << "," << c.display.y;
}

// Input lands where the picture shows it: the display pixel nearest a frame
// pixel's centre maps back to that pixel, and no display pixel maps off the
// frame, at every factor the common desktops give.
TEST(DisplayScale, EveryFramePixelIsReachedFromTheDisplayPixelShowingIt) {
    for (Size display : {Size{1366, 768}, Size{1920, 1080}, Size{2560, 1440}, Size{1280, 1024}, Size{3840, 2160}}) {
        const DisplayScale s = DisplayScale::ToFit(display, kFace);
        const Size logical = s.LogicalSize(display);
        for (int x = 0; x < display.width; ++x) {
            const int lx = s.ToLogical({x, 0}).x;
            ASSERT_TRUE(lx >= 0 && lx < logical.width) << display.width << " at " << x;
        }
        for (int p = 0; p < logical.width; ++p) {
            const int shown = static_cast<int>((2 * int64_t{p} + 1) * s.Numerator() / (2 * int64_t{s.Denominator()}));
            if (shown >= display.width) break;
            ASSERT_EQ(s.ToLogical({shown, 0}).x, p) << display.width << "x" << display.height << " pixel " << p;
        }
    }
}

using test::RandomFrame;

struct Scaled {
    DisplayScale scale;
    Size display, logical;
    FractionalScaler scaler;
    explicit Scaled(Size d)
        : scale(DisplayScale::ToFit(d, kFace)), display(d), logical(scale.LogicalSize(d)), scaler(scale, d, logical) {}
};

// Each display pixel is the area-weighted mean of the frame pixels it
// covers: at 1.5 the middle display pixel of three covers two halves.
TEST(FractionalScale, DisplayPixelsMixTheFramePixelsTheyCover) {
    const Scaled s({1200, 900});  // 3/2
    Surface frame(s.logical, Rgb(0, 0, 0));
    frame.Set(1, 1, Rgb(200, 100, 50));
    Surface display(s.display, Rgb(1, 2, 3));
    EXPECT_EQ(s.scaler.Copy(frame.View(), display.View(), frame.Bounds()), Rect::FromSize(s.display));
    EXPECT_EQ(display.At(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(display.At(2, 2), Rgb(200, 100, 50));  // inside the pixel
    EXPECT_EQ(display.At(1, 2), Rgb(100, 50, 25));   // half of it
    EXPECT_EQ(display.At(2, 1), Rgb(100, 50, 25));
    EXPECT_EQ(display.At(1, 1), Rgb(50, 25, 13));  // a quarter
    EXPECT_EQ(display.At(3, 3), Rgb(0, 0, 0));
}

// Sharp enough for lettering: between two flat colours at most one display
// pixel is blended, at each factor.
TEST(FractionalScale, AnEdgeGetsAtMostOneBlendedPixel) {
    for (Size d : {Size{1366, 768}, Size{1920, 1080}, Size{2560, 1440}}) {
        const Scaled s(d);
        Surface frame(s.logical, Rgb(0, 0, 0));
        for (int y = 0; y < s.logical.height; ++y)
            for (int x = 0; x < s.logical.width; ++x)
                if ((x / 3) % 2) frame.Set(x, y, Rgb(255, 255, 255));  // stripes three pixels wide
        Surface display(d);
        s.scaler.Copy(frame.View(), display.View(), frame.Bounds());
        int blended_run = 0;
        for (int x = 0; x < d.width; ++x) {
            const Pixel p = display.At(x, 0);
            const bool blended = p != Rgb(0, 0, 0) && p != Rgb(255, 255, 255);
            blended_run = blended ? blended_run + 1 : 0;
            ASSERT_LE(blended_run, 1) << d.width << " at " << x;
        }
    }
}

// Presenting only the damaged areas leaves the display exactly as a full
// copy of the new frame would, including the blended pixels round each
// area's edges and at the display's right and bottom edges.
TEST(FractionalScale, DamagedAreasUpdateEveryDisplayPixelTheyReach) {
    for (Size d : {Size{1366, 768}, Size{1920, 1080}}) {
        const Scaled s(d);
        Surface frame = RandomFrame(s.logical, 1);
        Surface display(d);
        s.scaler.Copy(frame.View(), display.View(), frame.Bounds());
        const Surface changed = RandomFrame(s.logical, 2);
        const Rect areas[] = {{100, 50, 101, 51},
                              {333, 217, 397, 300},
                              {s.logical.width - 3, s.logical.height - 2, s.logical.width, s.logical.height},
                              {0, 0, 7, 5},
                              {-20, 590, 40, 700}};
        for (const Rect& area : areas) {
            const Rect inside = area.Intersect(frame.Bounds());
            for (int y = inside.top; y < inside.bottom; ++y)
                for (int x = inside.left; x < inside.right; ++x) frame.Set(x, y, changed.At(x, y));
            const Rect written = s.scaler.Copy(frame.View(), display.View(), area);
            EXPECT_TRUE(written.Intersect(Rect::FromSize(d)) == written);
        }
        Surface expected(d);
        s.scaler.Copy(frame.View(), expected.View(), frame.Bounds());
        int wrong = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) wrong += display.At(x, y) != expected.At(x, y);
        EXPECT_EQ(wrong, 0) << d.width << "x" << d.height;
    }
}

}  // namespace
}  // namespace plat
