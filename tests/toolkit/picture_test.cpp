/*
 * Checks the picture class from storage to screen: row layout, JPEG decoding, masks, sprites,
 * scaling, compositing, resource lookup and drawing. CSkinImage holds a PixelImage with either
 * three channels in blue, green, red order or four channels with red first and premultiplied
 * alpha. Most operations return 1 or 0, and a failed load leaves the picture empty. A region and
 * channel choice travels with the pixels; some operations obey it, others ignore or reset it, and
 * a few set it on a picture they work on. The tests build small pictures with computed samples, so
 * exact results can be worked out by hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "fifo_guard.h"
#include "jpeg_fixture.h"
#include "temp_dir.h"
#include "toolkit/picture/imaging.h"
#include "toolkit/picture/jpeg_decoder.h"
#include "toolkit/picture/skin_image.h"

namespace tk {
namespace {

// A picture built sample by sample: value(x, y, channel).
CSkinImage Make(int w, int h, PixelLayout layout, const std::function<uint8_t(int, int, int)>& value) {
    // The result is used unchecked, so width and height must be within the limits that Create
    // accepts. Channels count from 1, and for a three-channel picture value is never asked for
    // channel 4.
    auto image = PixelImage::Create(w, h, layout);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 1; c <= image->channels(); ++c) image->at(x, y, c) = value(x, y, c);
    CSkinImage picture;
    // The pixels are moved into the picture, so image must not be used after this.
    picture.Adopt(std::move(*image));
    return picture;
}

// A one-row picture with the same value in its three colour channels, so a test can read any
// channel back. The callback keeps its own copy of the samples.
CSkinImage Row(std::vector<uint8_t> samples) {
    return Make(static_cast<int>(samples.size()), 1, PixelLayout::Colour,
                [samples](int x, int, int) { return samples[static_cast<size_t>(x)]; });
}

// Reads samples by position, so row padding never shows up in a comparison. The picture must not
// be empty, because its pixels are used without a check.
std::vector<int> RowOf(const CSkinImage& picture, int y = 0, int channel = 1) {
    std::vector<int> out;
    for (int x = 0; x < picture.GetWidth(); ++x) out.push_back(picture.pixels()->at(x, y, channel));
    return out;
}

TEST(PictureLayout, RowsArePaddedPerLayout) {
    struct Case {
        int width;
        PixelLayout layout;
        size_t row_bytes;
    };
    // Colour rows take three bytes a pixel and are rounded up to a multiple of 4, so 5 pixels make
    // 15 bytes and then 16. Alpha rows take four bytes a pixel and are rounded up to a multiple of
    // 8, so 5 pixels make 20 and then 24.
    const Case cases[] = {
        {1, PixelLayout::Colour, 4}, {4, PixelLayout::Colour, 12}, {5, PixelLayout::Colour, 16},
        {1, PixelLayout::Alpha, 8},  {2, PixelLayout::Alpha, 8},   {5, PixelLayout::Alpha, 24},
    };
    for (const Case& c : cases) {
        auto image = PixelImage::Create(c.width, 3, c.layout);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->stride(), c.row_bytes) << c.width;
        EXPECT_EQ(image->byte_size(), c.row_bytes * 3);
    }
}

TEST(PictureLayout, RefusesEmptyAndOversizedPictures) {
    EXPECT_FALSE(PixelImage::Create(0, 5, PixelLayout::Colour));
    EXPECT_FALSE(PixelImage::Create(5, -1, PixelLayout::Colour));
    // The limit itself is allowed, as the next line shows; one more is refused even when the other
    // side is 1.
    EXPECT_FALSE(PixelImage::Create(kMaxPictureSide + 1, 1, PixelLayout::Alpha));
    EXPECT_TRUE(PixelImage::Create(kMaxPictureSide, 1, PixelLayout::Alpha));
}

TEST(PictureBasics, EmptyPictureReportsMinusOne) {
    CSkinImage picture;
    EXPECT_EQ(picture.GetWidth(), -1);
    EXPECT_EQ(picture.GetHeight(), -1);
    EXPECT_EQ(picture.GetSize(), (Size{-1, -1}));
    picture.Invert();  // no effect, no crash
    picture.ScaleAlpha(10);
    EXPECT_TRUE(picture.empty());
}

TEST(PictureBasics, FillColorStoresBlueGreenRed) {
    CSkinImage picture;
    // The colour argument has red in its low byte, so 0x95 is blue and is stored first. The third
    // pixel starts at byte 6, directly after two pixels of three bytes.
    ASSERT_EQ(picture.FillColor(3, 2, 0x95482Du), 1);
    const uint8_t* row = picture.pixels()->row(1);
    EXPECT_EQ(row[6], 0x95);
    EXPECT_EQ(row[7], 0x48);
    EXPECT_EQ(row[8], 0x2D);
    // A refused size also drops the picture that was there before.
    EXPECT_EQ(picture.FillColor(0, 2, 0), 0);
    EXPECT_TRUE(picture.empty());
}

TEST(JpegDecoding, ColourComesOutBlueGreenRed) {
    CSkinImage picture;
    ASSERT_EQ(picture.LoadJpegBytes(test::SolidJpeg(5, 3, 0xC81E0A)), 1);
    EXPECT_EQ(picture.GetSize(), (Size{5, 3}));
    EXPECT_EQ(picture.pixels()->layout(), PixelLayout::Colour);
    // The fixture's colour is written as red, green, blue, so its last byte, 0x0A, is found in
    // channel 1. The tolerance allows for JPEG rounding.
    EXPECT_NEAR(picture.pixels()->at(4, 2, 1), 0x0A, 3);
    EXPECT_NEAR(picture.pixels()->at(4, 2, 2), 0x1E, 3);
    EXPECT_NEAR(picture.pixels()->at(4, 2, 3), 0xC8, 3);
}

TEST(JpegDecoding, GreyGivesEqualSamples) {
    CSkinImage picture;
    ASSERT_EQ(picture.LoadJpegBytes(test::GreyJpeg(7, 2, 77)), 1);
    // A one-component file still becomes a three-channel picture; the sample is repeated exactly,
    // and just its distance from 77 depends on the encoder.
    for (int x = 0; x < 7; ++x) {
        const int b = picture.pixels()->at(x, 1, 1);
        EXPECT_EQ(picture.pixels()->at(x, 1, 2), b);
        EXPECT_EQ(picture.pixels()->at(x, 1, 3), b);
        EXPECT_NEAR(b, 77, 1);
    }
}

// The size comes from the header alone, also where decoding is refused.
TEST(JpegDecoding, SizeIsReadFromTheHeader) {
    // WithFrameSize changes the size stated in the header and leaves the rest of the file alone,
    // so 8192 x 8192 is reported although the data belongs to a 16 x 8 picture. The first 20 bytes
    // end before the size is stated.
    const auto good = test::SolidJpeg(16, 8, 0x336699);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<Size> size;
    } cases[] = {
        {"a picture", good, Size{16, 8}},
        {"progressive",
         test::EncodeJpeg(
             5, 7, 1, [](int, int) { return 0u; }, true),
         Size{5, 7}},
        {"past the decode limits", test::WithFrameSize(good, 8192, 8192), Size{8192, 8192}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20), std::nullopt},
        {"not a jpeg", std::vector<uint8_t>(100, 0x41), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadJpegSize(c.bytes), c.size) << c.what;
}

TEST(JpegDecoding, BadInputLeavesThePictureEmpty) {
    const auto good = test::SolidJpeg(16, 16, 0x336699);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Covers the reasons for refusal one by one. The size cases are taken from the same limits as
    // the decoder's, so they follow when a limit changes. In the last but one, both sides are
    // within the limit and it is their product that is too large.
    const Case cases[] = {
        {"nothing", {}},
        {"not a jpeg", std::vector<uint8_t>(100, 0x41)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"four components", test::EncodeJpeg(4, 4, 4, [](int, int) { return 0x10203040u; })},
        {"wider than allowed", test::WithFrameSize(good, kMaxDecodedSide + 1, 16)},
        {"taller than allowed", test::WithFrameSize(good, 16, kMaxDecodedSide + 1)},
        {"more pixels than allowed", test::WithFrameSize(good, kMaxDecodedSide, kMaxDecodedSide)},
        {"zero height", test::WithFrameSize(good, 16, 0)},
    };
    for (const Case& c : cases) {
        CSkinImage picture;
        // The picture starts with content, so the test also shows that a failed load clears it
        // instead of leaving the old pixels.
        picture.FillColor(2, 2, 0);
        EXPECT_EQ(picture.LoadJpegBytes(c.bytes), 0) << c.what;
        EXPECT_TRUE(picture.empty()) << c.what;
    }
}

// The offset just past the start-of-scan header (marker, length, contents).
size_t AfterScanHeader(const std::vector<uint8_t>& jpeg) {
    // The start-of-scan marker is FF DA, followed by a big-endian length that counts its own two
    // bytes but not the marker. A length of 12 thus gives i + 14. The loop bound keeps both length
    // bytes inside the data, and without a marker the result is the end of the data.
    for (size_t i = 0; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    return jpeg.size();
}

// The library makes up the missing or unreadable part of such streams and
// only warns; each must be refused, not shown with grey or smeared blocks.
TEST(JpegDecoding, CutAndDamagedStreamsAreRefused) {
    // A gradient in blue and green rather than a flat colour, so that the scan has enough data to
    // be cut and damaged in the middle.
    const auto good = test::EncodeJpeg(64, 64, 3, [](int x, int y) { return static_cast<uint32_t>(x * 4 + y * 1024); });
    const long scan = static_cast<long>(AfterScanHeader(good));
    auto damaged = good;
    for (size_t i = static_cast<size_t>(scan) + 40; i < static_cast<size_t>(scan) + 48; ++i) damaged[i] = 0xFF;
    damaged[static_cast<size_t>(scan) + 48] = 0xD3;  // a restart marker where none belongs
    const auto progressive = test::EncodeJpeg(
        64, 64, 3, [](int x, int) { return x * 0x030201u; }, true);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The end marker is the last two bytes of a JPEG. The third case loses nothing else, so even a
    // stream with its picture data complete is refused without it.
    const Case cases[] = {
        {"cut right after the scan header", std::vector<uint8_t>(good.begin(), good.begin() + scan)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"without its end marker", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"damaged scan data", damaged},
        {"progressive, cut short",
         std::vector<uint8_t>(progressive.begin(), progressive.begin() + static_cast<long>(progressive.size() / 2))},
    };
    ASSERT_LT(scan + 49, static_cast<long>(good.size()));
    CSkinImage whole;
    // Both undamaged streams have to load first. Otherwise the refusals below could come from the
    // fixture or from progressive files in general.
    ASSERT_EQ(whole.LoadJpegBytes(good), 1);
    ASSERT_EQ(whole.LoadJpegBytes(progressive), 1);
    for (const Case& c : cases) {
        CSkinImage picture;
        EXPECT_EQ(picture.LoadJpegBytes(c.bytes), 0) << c.what;
        EXPECT_TRUE(picture.empty()) << c.what;
    }
}

// A few hundred bytes claiming 8192 x 8192 would make the library allocate
// for every coefficient of the picture before reading any of them.
TEST(JpegDecoding, SmallProgressiveFileClaimingAHugePictureIsRefusedFromItsHeader) {
    const auto tiny = test::EncodeJpeg(
        8, 8, 1, [](int, int) { return 0x80u; }, true);
    ASSERT_LT(tiny.size(), 1000u);
    CSkinImage picture;
    EXPECT_EQ(picture.LoadJpegBytes(test::WithFrameSize(tiny, 8192, 8192)), 0);
    // 4096 x 4000 is 16,384,000 pixels, which the check on the product has to catch because the
    // sides pass on their own.
    EXPECT_EQ(picture.LoadJpegBytes(test::WithFrameSize(tiny, 4096, 4000)),
              0);  // within each side, past the pixel count
}

TEST(JpegDecoding, MissingFileOrFifoFailsWithoutBlocking) {
    TempDir dir;
    // Opening a pipe for reading normally waits until someone opens it for writing. No writer ever
    // comes here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/nonexistent/logo.jpg"), (dir / "fifo.jpg").string()}) {
        CSkinImage picture;
        // Starts at a value that a load does not return, so the check for 0 also proves that the
        // call was made.
        int loaded = -1;
        EXPECT_TRUE(qvtest::ReturnsWithoutAWriter(path, [&] { loaded = picture.LoadJpegFile(path); })) << path;
        EXPECT_EQ(loaded, 0) << path;
        EXPECT_TRUE(picture.empty()) << path;
    }
}

TEST(MaskedPictures, MaskBecomesPremultipliedAlpha) {
    struct Case {
        uint8_t mask;
        int alpha;
        int want_alpha;
        int want_red;
    };
    // colour red 200: premultiplied red = 200 * a / 255, rounded
    const Case cases[] = {
        {255, 255, 255, 200},
        {255, 128, 128, 100},
        {128, 255, 128, 100},
        {0, 255, 0, 0},
    };
    // The final alpha is mask * alpha / 255, and red is then scaled by it. With mask 128 and alpha
    // 255, or the other way round, alpha is 128 and red 200 * 128 / 255 = 100. The tolerances
    // cover JPEG rounding in both pictures.
    for (const Case& c : cases) {
        CSkinImage picture;
        ASSERT_EQ(picture.LoadJpegWithMaskBytes(test::SolidJpeg(4, 4, 0xC80000), test::GreyJpeg(4, 4, c.mask), c.alpha),
                  1);
        const auto& p = *picture.pixels();
        EXPECT_EQ(p.layout(), PixelLayout::Alpha);
        EXPECT_NEAR(p.at(2, 2, 4), c.want_alpha, 1) << int(c.mask) << " " << c.alpha;
        EXPECT_NEAR(p.at(2, 2, 1), c.want_red, 2) << int(c.mask) << " " << c.alpha;  // red is channel 1
        EXPECT_NEAR(p.at(2, 2, 3), 0, 2);
        EXPECT_FALSE(p.roi());
    }
}

TEST(MaskedPictures, ScaleAlphaIsExactAndResetsChannel) {
    CSkinImage picture =
        Make(2, 1, PixelLayout::Alpha, [](int x, int, int c) { return c == 4 ? (x ? 255 : 100) : 50; });
    // The region names one pixel and the alpha channel, yet both pixels change below: 100 * 128 /
    // 255 gives 50 and 255 gives 128. The region's area does not limit ScaleAlpha, the colour
    // samples stay as they were, and the channel choice goes back to 0.
    picture.SetRoi(4, 0, 0, 1, 1);
    picture.ScaleAlpha(128);
    EXPECT_EQ(RowOf(picture, 0, 4), (std::vector<int>{50, 128}));
    EXPECT_EQ(RowOf(picture, 0, 1), (std::vector<int>{50, 50}));
    EXPECT_EQ(picture.pixels()->roi()->channel, 0);
}

TEST(MaskedPictures, ShadowIsBlackWithMaskAlpha) {
    CSkinImage plain;
    ASSERT_EQ(plain.LoadMaskBytes(test::GreyJpeg(3, 3, 255), 255, false), 1);
    EXPECT_NEAR(plain.pixels()->at(1, 1, 4), 255, 1);
    EXPECT_EQ(plain.pixels()->at(1, 1, 1), 0);
    CSkinImage inverted;
    // Inverting comes before scaling by the constant alpha: a mask of 255 ends at 0, and a mask of
    // 0 becomes 255 and is then scaled to 51.
    ASSERT_EQ(inverted.LoadMaskBytes(test::GreyJpeg(3, 3, 255), 200, true), 1);
    EXPECT_NEAR(inverted.pixels()->at(1, 1, 4), 0, 1);
    CSkinImage faint;
    ASSERT_EQ(faint.LoadMaskBytes(test::GreyJpeg(3, 3, 0), 51, true), 1);
    EXPECT_NEAR(faint.pixels()->at(1, 1, 4), 51, 1);
}

TEST(Sprites, CutSpriteTakesSourceAreaAndMask) {
    CSkinImage board = Make(4, 4, PixelLayout::Colour, [](int x, int y, int c) { return x * 10 + y * 40 + c; });
    CSkinImage mask = Make(2, 2, PixelLayout::Colour, [](int x, int, int) { return x ? 255 : 0; });
    CSkinImage sprite;
    // The mask decides the sprite's size, here 2 x 2, and the last two arguments say where on the
    // board it starts.
    ASSERT_EQ(sprite.CutSprite(board, mask, 1, 1), 1);
    const auto& s = *sprite.pixels();
    EXPECT_EQ(s.layout(), PixelLayout::Alpha);
    // pixel (1,0) of the sprite is board (2,1): blue 61, green 62, red 63; opaque
    EXPECT_EQ(s.at(1, 0, 1), 63);
    EXPECT_EQ(s.at(1, 0, 2), 62);
    EXPECT_EQ(s.at(1, 0, 3), 61);
    EXPECT_EQ(s.at(1, 0, 4), 255);
    // transparent column premultiplies to black
    EXPECT_EQ(s.at(0, 1, 1), 0);
    EXPECT_EQ(s.at(0, 1, 4), 0);
    // Cutting leaves a mark on its source: the board's region is now the area cut out, with
    // channel 3 chosen. Code that uses the board's region afterwards has to expect that.
    ASSERT_TRUE(board.pixels()->roi());
    EXPECT_EQ(board.pixels()->roi()->x, 1);
    EXPECT_EQ(board.pixels()->roi()->width, 2);
    EXPECT_EQ(board.pixels()->roi()->channel, 3);
}

TEST(Sprites, CutSpritePastTheSourceKeepsPixelsInPlace) {
    CSkinImage board = Make(2, 1, PixelLayout::Colour, [](int x, int, int) { return x ? 200 : 100; });
    CSkinImage mask = Make(3, 1, PixelLayout::Colour, [](int, int, int) { return 255; });
    CSkinImage sprite;
    // Starting at -1, the first sprite column lies off the board and stays 0. Board columns 0 and
    // 1 land in sprite columns 1 and 2 and are not shifted to the left edge.
    ASSERT_EQ(sprite.CutSprite(board, mask, -1, 0), 1);
    EXPECT_EQ(RowOf(sprite, 0, 1), (std::vector<int>{0, 100, 200}));
}

TEST(Scaling, MinusOneGivesExactCopyWithRegion) {
    CSkinImage source = Row({1, 2, 3, 4});
    source.SetRoi(2, 1, 0, 2, 1);
    CSkinImage copy;
    // With -1 for both sides the source size is kept and the region is carried over, but it does
    // not crop the copy: four samples come back although the region covers two.
    ASSERT_EQ(copy.ResizeFrom(source, -1, -1, imaging::kLinear), 1);
    EXPECT_EQ(RowOf(copy), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(copy.pixels()->roi());
    EXPECT_EQ(copy.pixels()->roi()->x, 1);
    EXPECT_EQ(copy.pixels()->roi()->channel, 2);
    CSkinImage none;
    EXPECT_EQ(copy.ResizeFrom(none, 3, 3, imaging::kLinear), 0);
}

TEST(Scaling, InterpolationTable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> in;
        int width;
        int interpolation;
        std::vector<int> want;
    };
    // Linear growth from 2 to 4 places output 1 at 1.5 * 0.5 - 0.5 = 0.25, which gives 64. Linear
    // shrinking from 6 to 2 looks at source columns 1 and 4 and misses both 90s, while
    // super-sampling averages three columns to 30. From 5 to 2, an output column covers 2.5 source
    // columns: (0 + 30 + 60 / 2) / 2.5 = 24 and (60 / 2 + 90 + 120) / 2.5 = 96.
    const Case cases[] = {
        {"linear growth", {0, 255}, 4, imaging::kLinear, {0, 64, 191, 255}},
        {"super-sampled growth is linear", {0, 255}, 4, imaging::kSuperSample, {0, 64, 191, 255}},
        {"linear shrink samples", {0, 0, 90, 0, 0, 90}, 2, imaging::kLinear, {0, 0}},
        {"super-sampled shrink averages", {0, 0, 90, 0, 0, 90}, 2, imaging::kSuperSample, {30, 30}},
        {"uneven super-sampling", {0, 30, 60, 90, 120}, 2, imaging::kSuperSample, {24, 96}},
    };
    for (const Case& c : cases) {
        CSkinImage out;
        ASSERT_EQ(out.ResizeFrom(Row(c.in), c.width, 1, c.interpolation), 1) << c.what;
        EXPECT_EQ(RowOf(out), c.want) << c.what;
    }
}

TEST(Scaling, MixedDirectionsAndRegionSource) {
    CSkinImage source = Row({0, 100});
    CSkinImage tall;
    // The width shrinks and the height grows in one call, so each direction needs its own method:
    // 0 and 100 average to 50, which is then repeated down three rows.
    ASSERT_EQ(tall.ResizeFrom(source, 1, 3, imaging::kSuperSample), 1);
    EXPECT_EQ(tall.GetSize(), (Size{1, 3}));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(tall.pixels()->at(0, y, 1), 50);

    CSkinImage wide = Row({10, 20, 200, 220});
    // Here the region does limit the source, unlike in the plain copy above: (200 + 220) / 2 =
    // 210, with the left half left out.
    wide.SetRoi(0, 2, 0, 2, 1);  // only the right half is scaled
    CSkinImage out;
    ASSERT_EQ(out.ResizeFrom(wide, 1, 2, imaging::kSuperSample), 1);
    EXPECT_EQ(out.pixels()->at(0, 1, 1), 210);
}

TEST(Channels, InvertAndSwapTouchOnlyWhatTheySay) {
    CSkinImage picture = Make(2, 1, PixelLayout::Alpha, [](int, int, int c) { return c * 10; });
    picture.SetRoi(4, 1, 0, 1, 1);
    // Invert obeys both the area and the channel of the region: alpha at pixel 1 goes from 40 to
    // 255 - 40 = 215, and pixel 0 and the colours stay.
    picture.Invert();
    EXPECT_EQ(RowOf(picture, 0, 4), (std::vector<int>{40, 215}));
    EXPECT_EQ(RowOf(picture, 0, 3), (std::vector<int>{30, 30}));
    // Swapping works on the whole picture in spite of the region and sets its channel choice back
    // to 0.
    picture.SwapRedBlue();
    EXPECT_EQ(RowOf(picture, 0, 1), (std::vector<int>{30, 30}));
    EXPECT_EQ(RowOf(picture, 0, 3), (std::vector<int>{10, 10}));
    EXPECT_EQ(picture.pixels()->roi()->channel, 0);
}

// A 20-wide gradient composited onto a 20-wide black line.
struct CompositeCase {
    const char* what;
    Rect rect;
    int alpha;
    // CompositeOnto takes the rectangle by reference and clips it to the target; this is what it
    // must hold afterwards.
    Rect want_rect;
    std::vector<int> want;  // target row afterwards
};

TEST(Compositing, ColourSourceClipsOnEverySide) {
    std::vector<uint8_t> ramp;
    for (int i = 0; i < 20; ++i) ramp.push_back(static_cast<uint8_t>(i * 10));
    std::vector<int> shifted(20, 50);
    // Ten source columns hang over the left edge, so target column 0 receives source column 10,
    // which is 100. Clipping has to move the source start along with the rectangle.
    for (int i = 0; i < 10; ++i) shifted[static_cast<size_t>(i)] = 100 + i * 10;
    std::vector<int> right(20, 50);
    for (int i = 15; i < 20; ++i) right[static_cast<size_t>(i)] = (i - 15) * 10;
    std::vector<int> blended(20, 50);
    // The same rounding as the compositor: column 10 gives (100 * 128 + 50 * 127 + 127) / 255 =
    // 75.
    for (int i = 0; i < 20; ++i) blended[static_cast<size_t>(i)] = (i * 10 * 128 + 50 * 127 + 127) / 255;
    // For a rectangle wholly outside, the near edge is moved to 0 while the far edge keeps its
    // negative value. The result has its right left of its left, or its bottom above its top, and
    // must be read as empty. The call still returns 1 and the target is unchanged.
    const CompositeCase cases[] = {
        {"starts left of the target", {-10, 0, 10, 1}, 255, {0, 0, 10, 1}, shifted},
        {"alpha 0 keeps the target", {0, 0, 20, 1}, 0, {0, 0, 20, 1}, std::vector<int>(20, 50)},
        {"half alpha blends", {0, 0, 20, 1}, 128, {0, 0, 20, 1}, blended},
        {"wholly left", {-30, 0, -10, 1}, 255, {0, 0, -10, 1}, std::vector<int>(20, 50)},
        {"wholly above", {0, -5, 20, -2}, 255, {0, 0, 20, -2}, std::vector<int>(20, 50)},
        {"past the right edge", {15, 0, 35, 1}, 255, {15, 0, 20, 1}, right},
    };
    for (const CompositeCase& c : cases) {
        CSkinImage target = Row(std::vector<uint8_t>(20, 50));
        Rect rect = c.rect;
        EXPECT_EQ(Row(ramp).CompositeOnto(target, rect, c.alpha), 1) << c.what;
        EXPECT_EQ(rect, c.want_rect) << c.what;
        EXPECT_EQ(RowOf(target), c.want) << c.what;
    }
}

TEST(Compositing, AlphaSourceIsSourceOver) {
    // premultiplied: red 100 at alpha 128 over a colour target of 200
    CSkinImage sprite =
        Make(1, 1, PixelLayout::Alpha, [](int, int, int c) { return c == 4 ? 128 : (c == 1 ? 100 : 0); });
    CSkinImage target = Row({200});
    Rect rect{0, 0, 1, 1};
    sprite.CompositeOnto(target, rect, 7);  // constant alpha is not used
    // Source plus target times the remaining opacity: 100 + (200 * 127 + 127) / 255 = 200.
    // Channels are combined by number, without exchanging red and blue between the two layouts.
    // Channel 3, where the sprite has 0, ends at 100.
    EXPECT_EQ(target.pixels()->at(0, 0, 1), 100 + (200 * 127 + 127) / 255);
    EXPECT_EQ(target.pixels()->at(0, 0, 3), (200 * 127 + 127) / 255);
    // The target's region is set to the area just drawn.
    ASSERT_TRUE(target.pixels()->roi());
    EXPECT_EQ(target.pixels()->roi()->width, 1);
}

}  // namespace
}  // namespace tk

#include "test_resources.h"

namespace tk {
namespace {

TEST(PictureResources, LoadsByNameOrNumberWithoutRegardToCase) {
    test::TestResources resources;
    resources.AddJpeg("Face", test::SolidJpeg(6, 4, 0xFF0000));
    resources.AddJpeg(501, test::SolidJpeg(3, 3, 0x00FF00));
    CSkinImage by_name;
    EXPECT_EQ(by_name.LoadJpegResource("FACE"), 1);
    EXPECT_EQ(by_name.GetSize(), (Size{6, 4}));
    CSkinImage by_number;
    EXPECT_EQ(by_number.LoadJpegResource(501), 1);
    EXPECT_TRUE(resources.messages.empty());
}

TEST(PictureResources, MissingPictureShowsItsNameAndLeavesEmpty) {
    test::TestResources resources;
    resources.AddJpeg("colour", test::SolidJpeg(4, 4, 0xFF0000));
    resources.AddJpeg("broken", std::vector<uint8_t>(30, 7));
    CSkinImage picture;
    EXPECT_EQ(picture.LoadJpegResource("nothere"), 0);
    // The colour picture exists and its mask does not, so the message has to name the mask.
    EXPECT_EQ(picture.LoadJpegWithMask("colour", "colour_", 255), 0);
    EXPECT_EQ(picture.LoadMask("shadow", 255, nullptr, false), 0);
    // Found but undecodable, which fails without a message, so the list below has three names for
    // four failures.
    EXPECT_EQ(picture.LoadJpegResource("broken"), 0);  // damaged: no message
    EXPECT_EQ(resources.messages, (std::vector<std::string>{"nothere", "colour_", "shadow"}));
    EXPECT_TRUE(picture.empty());
}

TEST(PictureResources, SkinModuleIsSearchedInsteadOfTheProgram) {
    test::TestResources resources;
    const auto module = plat::ResourcePack::FromBytes(
        plat::WritePack({{"JPEG", "board", test::SolidJpeg(8, 2, 0x123456)}}), "skin01.dll");
    CSkinImage picture;
    EXPECT_EQ(picture.LoadJpeg("board", &module, true), 1);
    EXPECT_EQ(picture.GetWidth(), 8);
    // Without the module the picture cannot be found, as the program's own resources are empty in
    // this test.
    EXPECT_EQ(picture.LoadJpeg("board", nullptr, true), 0);
}

}  // namespace
}  // namespace tk

#include "platform/gfx/canvas.h"

namespace tk {
namespace {

TEST(PictureDrawing, SourceRectangleCountsFromTheTopRow) {
    // rows 0..3 with red 10, 20, 30, 40
    CSkinImage picture = Make(2, 4, PixelLayout::Colour, [](int, int y, int c) { return c == 3 ? (y + 1) * 10 : 0; });
    plat::Surface surface(Size{2, 2}, plat::Rgb(0, 0, 0));
    plat::Canvas canvas(surface);
    // Source rows 1 and 2 are wanted, with red 20 and 30. If the rectangle were counted from the
    // bottom, or the rows were flipped, the two values would change places.
    ASSERT_EQ(picture.Draw(canvas, Rect{0, 0, 2, 2}, Rect{0, 1, 2, 3}), 1);
    EXPECT_EQ(plat::RedOf(surface.At(0, 0)), 20);
    EXPECT_EQ(plat::RedOf(surface.At(1, 1)), 30);
    CSkinImage empty;
    EXPECT_EQ(empty.Draw(canvas, Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2}), 0);
    EXPECT_EQ(empty.AlphaDraw(canvas, Rect{0, 0, 2, 2}, Rect{0, 0, 2, 2}, 255), 0);
}

TEST(PictureDrawing, OldSystemFlagDrawsOneColumnLess) {
    const CSkinImage white = Make(100, 1, PixelLayout::Colour, [](int, int, int) { return 255; });
    for (bool old_windows : {false, true}) {
        // The flag is global to the process. The loop uses EXPECT and not ASSERT, because an early
        // return would skip the reset at the end and leave the flag set for later tests.
        Env().old_windows = old_windows;
        plat::Surface surface(Size{100, 1}, plat::Rgb(0, 0, 0));
        plat::Canvas canvas(surface);
        white.DrawAlpha(canvas, Rect{0, 0, 100, 1}, 255);
        int covered = 0;
        for (int x = 0; x < 100; ++x) covered += surface.At(x, 0) == plat::Rgb(255, 255, 255);
        EXPECT_EQ(covered, old_windows ? 99 : 100);
    }
    Env().old_windows = false;
}

TEST(PictureDrawing, AlphaPictureBlendsPerPixel) {
    // premultiplied red 100 at alpha 128 over white
    const CSkinImage sprite = Make(1, 1, PixelLayout::Alpha, [](int, int, int c) {
        // Colour samples are already multiplied by alpha, so drawing adds them as they are: red
        // 100 + 127 = 227, and blue is the 127 left of the white ground.
        return c == 4 ? 128 : c == 1 ? 100 : 0;
    });
    plat::Surface surface(Size{1, 1}, plat::Rgb(255, 255, 255));
    plat::Canvas canvas(surface);
    sprite.DrawWhole(canvas);
    EXPECT_NEAR(plat::RedOf(surface.At(0, 0)), 100 + 255 * 127 / 255, 1);
    EXPECT_NEAR(plat::BlueOf(surface.At(0, 0)), 127, 1);
}

// Once drawn, a picture keeps its surface alone; reading or changing its
// pixels afterwards must find them exactly as they were, region included,
// and a change must show in the next drawing.
TEST(DrawnPictures, PixelsReadAfterDrawingAreExactForEitherLayout) {
    for (PixelLayout layout : {PixelLayout::Colour, PixelLayout::Alpha}) {
        SCOPED_TRACE(layout == PixelLayout::Colour ? "colour" : "alpha");
        // The largest colour sample is 4 * 37 + 2 * 11 + 3 = 173, below the alpha of 200, so the
        // samples are valid premultiplied colours as well.
        const auto sample = [](int x, int y, int c) {
            return static_cast<uint8_t>(c == 4 ? 200 : x * 37 + y * 11 + c);
        };
        CSkinImage picture = Make(5, 3, layout, sample);
        picture.SetRoi(2, 1, 1, 3, 2);
        // Taken before the first drawing, so it serves as the reference for pixels, stride and
        // channel values after it.
        const CSkinImage untouched = picture;
        plat::Surface surface(Size{5, 3});
        plat::Canvas canvas(surface);
        ASSERT_EQ(picture.DrawWhole(canvas), 1);
        EXPECT_FALSE(picture.empty());
        EXPECT_EQ(picture.GetSize(), (Size{5, 3}));
        // From here on the pixels are read back from the drawn form. Layout, padding, samples and
        // region all have to survive the round trip.
        ASSERT_TRUE(picture.pixels());
        EXPECT_EQ(picture.pixels()->layout(), layout);
        EXPECT_EQ(picture.pixels()->stride(), untouched.pixels()->stride());
        for (int y = 0; y < 3; ++y)
            for (int c = 1; c <= picture.pixels()->channels(); ++c)
                EXPECT_EQ(RowOf(picture, y, c), RowOf(untouched, y, c));
        ASSERT_TRUE(picture.pixels()->roi());
        EXPECT_EQ(picture.pixels()->roi()->x, 1);
        EXPECT_EQ(picture.pixels()->roi()->channel, 2);
    }
}

TEST(DrawnPictures, ChangesAndCopiesAfterDrawingShowInTheNextDrawing) {
    CSkinImage picture = Make(2, 1, PixelLayout::Colour, [](int, int, int c) { return c == 3 ? 10 : 0; });
    plat::Surface surface(Size{2, 1});
    plat::Canvas canvas(surface);
    picture.DrawWhole(canvas);
    const CSkinImage copy = picture;  // shares the drawn surface
    // Changing one of two pictures that share a surface must not reach the other: the next drawing
    // shows blue 10 for the changed one, and the copy still draws red 10.
    picture.SwapRedBlue();
    picture.DrawWhole(canvas);
    EXPECT_EQ(surface.At(0, 0), plat::Rgb(0, 0, 10));
    copy.DrawWhole(canvas);
    EXPECT_EQ(surface.At(1, 0), plat::Rgb(10, 0, 0));
    // A drawn picture is still a source for scaling and cutting.
    CSkinImage wider;
    ASSERT_EQ(wider.ResizeFrom(copy, 4, 1, imaging::kLinear), 1);
    EXPECT_EQ(RowOf(wider, 0, 3), (std::vector<int>{10, 10, 10, 10}));
    CSkinImage cleared = copy;
    // Clearing has to drop the shared surface as well as any pixels, or the size and the drawing
    // below would still report a picture.
    cleared.Clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(cleared.GetWidth(), -1);
    EXPECT_EQ(cleared.DrawWhole(canvas), 0);
}

}  // namespace
}  // namespace tk
