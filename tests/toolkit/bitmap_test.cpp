/*
 * Checks that indexed BMP pictures decode to the colours their tables name and that damaged ones
 * are refused. One test recomputes the pixels of the program's own bitmap from its raw bytes; the
 * others describe a picture in a BmpSpec, turn it into a file in memory with IndexedBmp and pass
 * that to DecodeBitmap. RgbAt brings decoded pixels into the 0xRRGGBB form that the colour tables
 * use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/resources/program_resources.h"
#include "toolkit/picture/bitmap_decoder.h"
#include "toolkit/picture/skin_image.h"

namespace tk {
namespace {

// The top byte is cast before its shift because it promotes to a signed int, which 0x80 << 24
// would overflow. The caller makes sure that at + 3 is inside b.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The B,G,R bytes of a decoded pixel as 0xRRGGBB.
uint32_t RgbAt(const PixelImage& p, int x, int y) {
    return static_cast<uint32_t>(p.at(x, y, 3)) << 16 | p.at(x, y, 2) << 8 | p.at(x, y, 1);
}

// The scroll thumb's own bitmap as the program carries it: 13 x 4 at 8 bits
// with a colour table, rows bottom-up. Each pixel must show the colour its
// index names in the file's table.
TEST(BitmapDecoding, ProgramThumbBitmapDecodesWithItsColourTable) {
    const std::span<const uint8_t> file = plat::ProgramResources().FindBytes("BITMAP", plat::ResourceId(145));
    // The 14-byte file header and a 40-byte info header must be present before the fixed offsets
    // below may be read.
    ASSERT_GE(file.size(), 54u);
    ASSERT_EQ(file[28], 8);
    CSkinImage thumb;
    ASSERT_EQ(thumb.LoadBitmapResource(145), 1);
    ASSERT_EQ(thumb.GetSize(), (Size{13, 4}));
    const uint32_t data = Le32(file, 10);
    // The colour table follows the info header, whose size is stored at offset 14; a 40-byte
    // header puts the table at 54.
    const size_t palette = 14 + Le32(file, 14);
    const size_t stride = 16;  // 13 one-byte indices padded to 4 bytes
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 13; ++x) {
            // Bottom-up storage makes picture row 0 file row 3, which starts at data + 48.
            const uint8_t index = file[data + static_cast<size_t>(3 - y) * stride + static_cast<size_t>(x)];
            // A table entry is stored as blue, green, red and a spare byte, so the little-endian
            // read gives 0xRRGGBB once the mask drops the spare one.
            const uint32_t want = Le32(file, palette + index * 4u) & 0xFFFFFF;
            EXPECT_EQ(RgbAt(*thumb.pixels(), x, y), want) << x << "," << y;
        }
}

struct BmpSpec {
    int depth = 8;
    int width = 1;
    int height = 1;                           // negative: rows top-down
    std::vector<uint32_t> palette;            // 0xRRGGBB
    std::vector<std::vector<unsigned>> rows;  // indices, top row first
    uint32_t compression = 0;
};

// Builds the file in a zeroed buffer and writes just the header fields that matter here. The spec
// needs as many rows as the height without its sign, with at least width indices in each, and
// every index must fit in depth bits.
std::vector<uint8_t> IndexedBmp(const BmpSpec& s) {
    // Rows are padded to 32 bits: 10 pixels at 1 bit take (10 + 31) / 32 * 4 = 4 bytes, 5 pixels
    // at 8 bits take 8.
    const size_t stride = (static_cast<size_t>(s.width * s.depth) + 31) / 32 * 4;
    const size_t data = 54 + s.palette.size() * 4;
    const int rows = s.height < 0 ? -s.height : s.height;
    std::vector<uint8_t> out(data + stride * static_cast<size_t>(rows), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(10, static_cast<uint32_t>(data));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(s.width));
    put32(22, static_cast<uint32_t>(s.height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(s.depth);
    put32(30, s.compression);
    put32(46, static_cast<uint32_t>(s.palette.size()));
    for (size_t i = 0; i < s.palette.size(); ++i) put32(54 + i * 4, s.palette[i]);
    for (int y = 0; y < rows; ++y) {
        const int file_row = s.height < 0 ? y : rows - 1 - y;
        uint8_t* row = &out[data + static_cast<size_t>(file_row) * stride];
        for (int x = 0; x < s.width; ++x) {
            const int bit = x * s.depth;
            // The leftmost pixel goes into the highest bits. At 4 bits, pixel 1 starts at bit 4
            // and is shifted by 8 - 4 - 4 = 0 into the low half of byte 0; pixel 2 opens byte 1
            // with a shift of 4.
            row[bit / 8] |=
                static_cast<uint8_t>(s.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] << (8 - s.depth - bit % 8));
        }
    }
    return out;
}

TEST(BitmapDecoding, IndexedDepthsReadTheirColourTables) {
    const struct {
        const char* what;
        BmpSpec spec;
    } cases[] = {
        {"1 bit, a row longer than a byte",
         {1, 10, 2, {0x000000, 0xFFFFFF}, {{1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}}},
        {"4 bits, rows top-down", {4, 3, -2, {0x102030, 0x405060, 0x708090}, {{0, 1, 2}, {2, 2, 0}}}},
        {"8 bits, a short colour table", {8, 5, 1, {0xAA0000, 0x00BB00}, {{1, 0, 0, 1, 1}}}},
    };
    for (const auto& c : cases) {
        const auto image = DecodeBitmap(IndexedBmp(c.spec));
        ASSERT_TRUE(image) << c.what;
        const int rows = c.spec.height < 0 ? -c.spec.height : c.spec.height;
        ASSERT_EQ(image->width(), c.spec.width) << c.what;
        ASSERT_EQ(image->height(), rows) << c.what;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < c.spec.width; ++x)
                EXPECT_EQ(RgbAt(*image, x, y),
                          c.spec.palette[c.spec.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]])
                    << c.what << " at " << x << "," << y;
    }
}

TEST(BitmapDecoding, DamagedIndexedPicturesAreRefused) {
    const BmpSpec good{8, 4, 2, {0x111111, 0x222222}, {{0, 1, 0, 1}, {1, 1, 0, 0}}};
    auto past_table = good;
    // A table of two entries ends at index 1, so 2 is the first index past it.
    past_table.rows[1][2] = 2;
    auto rle = good;
    rle.compression = 1;
    auto table_overruns = IndexedBmp(good);
    table_overruns[46] = 200;  // 200 entries claimed, two present before the pixels
    auto cut = IndexedBmp(good);
    // The whole file is 54 + 8 + 8 = 70 bytes; at 69 the last stored row lacks one pixel.
    cut.resize(cut.size() - 1);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an index past the colour table", IndexedBmp(past_table)},
        {"run-length compressed", IndexedBmp(rle)},
        {"a colour table running into the pixels", table_overruns},
        {"pixel rows cut short", cut},
        {"wider than the decode limit",
         IndexedBmp({8, kMaxDecodedSide + 1, 1, {0}, {std::vector<unsigned>(kMaxDecodedSide + 1, 0)}})},
    };
    // The undamaged picture must decode, or the refusals below could come from the way the files
    // are built.
    ASSERT_TRUE(DecodeBitmap(IndexedBmp(good)));
    for (const auto& c : cases) EXPECT_FALSE(DecodeBitmap(c.bytes)) << c.what;
}

}  // namespace
}  // namespace tk
