/*
 * Checks font lookup, text measuring and drawing, and the conversion of UTF-8 to single-byte text.
 * The drawing tests paint through a canvas onto a white surface in memory and read the pixels
 * back, counting whatever is not white as ink. Expected positions come from measuring the same
 * string in the same font, so no glyph widths are written into the tests.
 */
#include <gtest/gtest.h>

#include "platform/gfx/codepage.h"
#include "platform/gfx/text.h"

namespace plat {
namespace {

constexpr Pixel kWhite = Rgb(255, 255, 255);

TEST(FontTest, FamilyNamesResolveToInstalledFaces) {
    struct Case {
        const char* family;
        bool bold;
        const char* file;
    } cases[] = {
        {"Times New Roman", false, "LiberationSerif-Regular.ttf"},
        {"times new roman", true, "LiberationSerif-Bold.ttf"},
        {"Arial", false, "LiberationSans-Regular.ttf"},
        {"No Such Face", false, "DejaVuSans.ttf"},
    };
    // Only the end of the path is compared, so the folder the fonts are installed in does not
    // matter. The last case pins the fallback for an unknown family.
    for (const Case& c : cases) EXPECT_TRUE(FontFileFor(c.family, c.bold).ends_with(c.file)) << c.family;
}

TEST(FontTest, PointSizesConvertAtNinetySixDotsPerInch) {
    struct Case {
        int tenths;
        int em;
    } cases[] = {{108, 14}, {90, 12}, {120, 16}};
    // Pixels are points * 96 / 72. 108 tenths are 10.8 points, giving 14.4 and so 14; 90 tenths
    // give exactly 12.
    for (const Case& c : cases) {
        FontRef f = Font::FromTenthsOfPoint("Times New Roman", c.tenths);
        ASSERT_TRUE(f->Valid());
        EXPECT_EQ(f->EmPixels(), c.em);
        EXPECT_GE(f->Metrics().height, c.em);
        EXPECT_LE(f->Metrics().height, c.em * 3 / 2);
    }
    EXPECT_GT(Font::Default()->Metrics().height, 12);
    EXPECT_EQ(Font::Default(), Font::Default());
}

// Columns that received any ink.
std::pair<int, int> InkColumns(const Surface& s) {
    // A surface without ink returns left = width and right = -1, so left > right means nothing was
    // drawn.
    int left = s.Width(), right = -1;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.At(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(TextTest, CentredTextIsCentredOnThePointAndLeftTextStartsThere) {
    FontRef font = Font::FromPoints("Times New Roman", 12);
    Size size = MeasureText(*font, "MMMM");
    Surface left({200, 40}, kWhite), centred({200, 40}, kWhite);
    Canvas lc(left), cc(centred);
    DrawText(lc, {20, 5}, "MMMM", *font);
    DrawText(cc, {100, 5}, "MMMM", *font, {Rgb(0, 0, 0), std::nullopt, TextAlign::Centre});
    auto [l0, l1] = InkColumns(left);
    auto [c0, c1] = InkColumns(centred);
    EXPECT_GE(l0, 20);
    EXPECT_LE(l1, 20 + size.width);
    EXPECT_NEAR((c0 + c1) / 2.0, 100, 2.0);
    // Alignment may only shift the text: the span of ink must be the same in both drawings.
    EXPECT_EQ(c1 - c0, l1 - l0);
}

TEST(TextTest, OpaqueBackgroundFillsTheMeasuredBoxAndTransparentKeepsTheSurface) {
    FontRef font = Font::Default();
    Size size = MeasureText(*font, "Ab");
    Surface s({100, 40}, kWhite);
    Canvas c(s);
    DrawText(c, {10, 10}, "Ab", *font, {Rgb(0, 0, 0), Rgb(0, 0, 255)});
    EXPECT_EQ(s.At(10, 10), Rgb(0, 0, 255));
    // The box is half-open: its last filled pixel is at width - 1 and height - 1, and the next
    // column and row stay white.
    EXPECT_EQ(s.At(10 + size.width - 1, 10 + size.height - 1), Rgb(0, 0, 255));
    EXPECT_EQ(s.At(10 + size.width, 10), kWhite);
    EXPECT_EQ(s.At(10, 10 + size.height), kWhite);
    Surface t({100, 40}, kWhite);
    Canvas tc(t);
    DrawText(tc, {10, 10}, "Ab", *font);
    EXPECT_EQ(t.At(10, 10), kWhite);  // top-left corner of the cell carries no ink
}

TEST(TextTest, ClipRegionCutsText) {
    FontRef font = Font::Default();
    Surface s({100, 40}, kWhite);
    Canvas c(s);
    Region clip = Region::FromRect({0, 0, 15, 40});
    c.SetClipRegion(&clip);
    DrawText(c, {5, 5}, "WWWWWW", *font);
    auto [left, right] = InkColumns(s);
    EXPECT_GE(left, 5);
    // The clip's right edge, 15, is exclusive, so column 14 is the last that can take ink. The
    // string is long enough to run past it.
    EXPECT_EQ(right, 14);
}

TEST(CodePageTest, KeyboardTextMapsToCodePage1252) {
    EXPECT_EQ(Utf8ToCodePage("a\xC3\xA9\xE2\x82\xAC"), "a\xE9\x80");  // a, e-acute, euro
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD!"), "!");                  // no such character: dropped
    EXPECT_EQ(Utf8ToCodePage("\xC3"), "");                            // cut short
    // Byte 0x80 is where code page 1252 departs from Latin-1, so a plain widening of the byte
    // would fail here.
    EXPECT_EQ(CodePointOf(0x80), U'\x20AC');
    EXPECT_EQ(CodePointOf('A'), U'A');
}

}  // namespace
}  // namespace plat
