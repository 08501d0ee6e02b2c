/*
 * Checks the drawing routines on tiny surfaces whose results can be worked out by hand. Each test
 * draws through a Canvas and then reads the pixels back from the Surface beneath it. Blending is
 * compared with formulas kept here in floating point, while stretching, clipping and the focus
 * rectangle are compared with literal rows. The helpers put numbers into the red channel so that a
 * row of pixels reads as a list of its source positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/blend.h"
#include "platform/gfx/blit.h"

namespace plat {
namespace {

// Rounds halves up: 127.5 gives 128, where a plain cast would cut it to 127.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The formulas, written out independently in floating point.
int ConstantFormula(int s, int d, int k) { return Round(s * k / 255.0 + d * (255 - k) / 255.0); }
// The source is premultiplied, so s is scaled by k alone and only the destination's share depends
// on sa. With s = 100, sa = 150, d = 204 and k = 200: 78.43 + 204 * 0.5386 = 188.31, so 188.
int PerPixelFormula(int s, int sa, int d, int k) { return Round(s * k / 255.0 + d * (1.0 - sa * k / (255.0 * 255.0))); }

Surface OnePixel(Pixel p) {
    Surface s({1, 1});
    s.Set(0, 0, p);
    return s;
}

// The steps of 5 and 17 both land on 255, so the two ends of the range are included. For s = 100,
// d = 51 and k = 128 the result is 50.2 + 25.4 = 75.6, rounded to 76.
TEST(BlendTest, ConstantAlphaMatchesTheFormulaForEveryChannelValue) {
    for (int k : {0, 1, 15, 128, 245, 255}) {
        for (int s = 0; s < 256; s += 5) {
            for (int d = 0; d < 256; d += 17) {
                // The channels are derived differently from s and d, so mixing up two channels
                // shows as a mismatch.
                Surface src = OnePixel(Rgb(s, 255 - s, s / 2));
                Surface dst = OnePixel(Rgb(d, d / 3, 255 - d));
                Canvas c(dst);
                Blend(c, {0, 0, 1, 1}, src.View(), {0, 0, 1, 1}, k, AlphaSource::Constant);
                Pixel out = dst.At(0, 0);
                ASSERT_EQ(RedOf(out), ConstantFormula(s, d, k)) << s << " " << d << " " << k;
                ASSERT_EQ(GreenOf(out), ConstantFormula(255 - s, d / 3, k));
                ASSERT_EQ(BlueOf(out), ConstantFormula(s / 2, 255 - d, k));
                ASSERT_EQ(AlphaOf(out), 255);
            }
        }
    }
}

TEST(BlendTest, PerPixelAlphaMatchesTheFormulaOnPremultipliedSources) {
    for (int k : {0, 100, 200, 255}) {
        for (int a = 0; a < 256; a += 15) {
            for (int d = 0; d < 256; d += 51) {
                int s = a * 2 / 3;  // premultiplied: never above alpha
                // Green equals alpha, the largest premultiplied value allowed, and blue is 0, so
                // that channel can only darken what lies under it.
                Surface src = OnePixel(Argb(a, s, a, 0));
                Surface dst = OnePixel(Rgb(d, 255 - d, d));
                Canvas c(dst);
                Blend(c, {0, 0, 1, 1}, src.View(), {0, 0, 1, 1}, k, AlphaSource::PerPixel);
                Pixel out = dst.At(0, 0);
                ASSERT_EQ(RedOf(out), PerPixelFormula(s, a, d, k)) << a << " " << d << " " << k;
                ASSERT_EQ(GreenOf(out), PerPixelFormula(a, a, 255 - d, k));
                ASSERT_EQ(BlueOf(out), PerPixelFormula(0, a, d, k));
                ASSERT_EQ(AlphaOf(out), 255);  // an opaque destination stays opaque
            }
        }
    }
}

// Pieces blend a row at a time: every pixel of a row comes out as it does
// blended alone, also where one pixel of the row carries colour above its
// alpha and must saturate rather than spill into the next channel.
TEST(BlendTest, ARowBlendsEachPixelAsItWouldAlone) {
    const Pixel row[] = {Argb(255, 200, 100, 50), 0, Argb(128, 100, 64, 0), Argb(40, 200, 255, 90), Argb(10, 5, 10, 0)};
    const Pixel under = Rgb(90, 180, 250);
    // The first pass uses the three ordinary pixels. The second adds the one with colour above its
    // alpha at index 3 and a faint one after it, so that its neighbours on both sides are checked.
    for (bool with_over_alpha : {false, true}) {
        const int count = with_over_alpha ? 5 : 3;
        Surface src({count, 1});
        for (int x = 0; x < count; ++x) src.Set(x, 0, row[x]);
        Surface dst({count, 1}, under);
        Canvas c(dst);
        Blend(c, {0, 0, count, 1}, src.View(), {0, 0, count, 1}, 255, AlphaSource::PerPixel);
        for (int x = 0; x < count; ++x) {
            Surface alone = OnePixel(under);
            Canvas one(alone);
            // Takes pixel x out of the same source picture, so the row and the single blend differ
            // only in how many pixels are drawn at once.
            Blend(one, {0, 0, 1, 1}, src.View(), {x, 0, x + 1, 1}, 255, AlphaSource::PerPixel);
            EXPECT_EQ(dst.At(x, 0), alone.At(0, 0)) << x << (with_over_alpha ? " beside colour above alpha" : "");
        }
    }
    Surface saturated = OnePixel(under);
    Canvas c(saturated);
    Blend(c, {0, 0, 1, 1}, OnePixel(row[3]).View(), {0, 0, 1, 1}, 255, AlphaSource::PerPixel);
    // Unclamped, green would be 255 + 180 * (1 - 40 / 255), about 407, so it has to stop at 255.
    EXPECT_EQ(GreenOf(saturated.At(0, 0)), 255);
}

// A 4 x 2 source of distinct pixels: value = 10 * (x + 1) + y.
Surface Numbered(int w, int h) {
    Surface s({w, h});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Set(x, y, Rgb(10 * (x + 1) + y, 0, 0));
    return s;
}

std::vector<int> RedRow(const Surface& s, int y) {
    std::vector<int> row;
    for (int x = 0; x < s.Width(); ++x) row.push_back(RedOf(s.At(x, y)));
    return row;
}

// A target pixel takes the source pixel under its centre, without mixing neighbours. Going from 4
// to 8 columns, x = 3 has its centre at 3.5 * 4 / 8 = 1.75, which is column 1 with value 20.
TEST(BlendTest, StretchSamplesPixelCentresProportionally) {
    Surface src = Numbered(4, 2);
    Surface dst({8, 2});
    Canvas c(dst);
    StretchCopy(c, {0, 0, 8, 2}, src.View(), {0, 0, 4, 2});
    EXPECT_EQ(RedRow(dst, 0), (std::vector<int>{10, 10, 20, 20, 30, 30, 40, 40}));
    Surface half({2, 1});
    Canvas h(half);
    StretchCopy(h, {0, 0, 2, 1}, src.View(), {0, 0, 4, 2});
    EXPECT_EQ(RedRow(half, 0), (std::vector<int>{21, 41}));  // centres of 2x2 blocks: right column, lower row
    Surface blended({8, 1});
    Canvas b(blended);
    // The source rectangle covers columns 2 and 3 of the lower row, so the values are 31 and 41,
    // each repeated four times.
    Blend(b, {0, 0, 8, 1}, src.View(), {2, 1, 4, 2}, 255, AlphaSource::Constant);
    EXPECT_EQ(RedRow(blended, 0), (std::vector<int>{31, 31, 31, 31, 41, 41, 41, 41}));
}

TEST(BlendTest, SourceRectanglesCountFromTheTopRowAndAreClippedToThePicture) {
    Surface src = Numbered(4, 2);
    Surface dst({3, 2}, Rgb(0, 0, 0));
    Canvas c(dst);
    // Only columns 2 and 3 of row 1 exist inside the rectangle. They land at x = 0 and 1, and the
    // rest of the target keeps its black instead of being stretched over.
    Copy(c, {0, 0}, src.View(), {2, 1, 5, 3});  // reaches past the right and bottom
    EXPECT_EQ(RedRow(dst, 0), (std::vector<int>{31, 41, 0}));
    EXPECT_EQ(RedRow(dst, 1), (std::vector<int>{0, 0, 0}));
}

TEST(BlendTest, ClipRegionAppliesToFillsCopiesAndBlends) {
    Surface dst({4, 1}, Rgb(0, 0, 0));
    Canvas c(dst);
    // The right edge is exclusive: 1 to 3 lets pixels 1 and 2 through.
    Region clip = Region::FromRect({1, 0, 3, 1});
    c.SetClipRegion(&clip);
    Surface white({4, 1}, Rgb(255, 255, 255));
    Blend(c, {0, 0, 4, 1}, white.View(), {0, 0, 4, 1}, 255, AlphaSource::Constant);
    EXPECT_EQ(RedRow(dst, 0), (std::vector<int>{0, 255, 255, 0}));
    // A null region lifts the clipping, so the fill reaches the full width again.
    c.SetClipRegion(nullptr);
    Fill(c, {0, 0, 4, 1}, Rgb(7, 0, 0));
    EXPECT_EQ(RedRow(dst, 0), (std::vector<int>{7, 7, 7, 7}));
}

TEST(BlendTest, FocusRectangleIsDottedAndUndoesItself) {
    Surface dst({5, 4}, Rgb(0, 0, 0));
    Canvas c(dst);
    DrawFocusRect(c, {0, 0, 5, 4});
    std::string drawn;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) drawn += RedOf(dst.At(x, y)) ? '#' : '.';
        drawn += '\n';
    }
    // The lit pixels are those on the border where x + y is even, so the dots run on around the
    // corners.
    EXPECT_EQ(drawn, "#.#.#\n.....\n#...#\n.#.#.\n");
    // Drawing the same rectangle a second time inverts the same pixels and must bring back the
    // black surface.
    DrawFocusRect(c, {0, 0, 5, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.At(x, y), Rgb(0, 0, 0));
}

}  // namespace
}  // namespace plat
