/*
 * Decodes an uncompressed bitmap held in memory into a three-byte-per-pixel image, or returns
 * nothing when a check fails. DecodeBitmap validates the header fields first, then reads a colour
 * table for indexed depths, and checks that all rows lie inside the data before copying them. The
 * row loop depends on those earlier checks for its pointer arithmetic.
 */
#include "toolkit/picture/bitmap_decoder.h"

#include <cstdlib>
#include <vector>

namespace tk {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr uint32_t kMinInfoHeaderBytes = 40;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;  // 32-bit pixels with masks; we read the usual B,G,R,X order

uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
    // The top byte is cast before shifting because as a promoted int it could reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(std::span<const uint8_t> b, std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct Bgr {
    uint8_t b, g, r;
};

// The colour table of a 1-, 4- or 8-bit picture: B,G,R,X entries after the
// info header; a count of 0 means the full 2^depth.
std::optional<std::vector<Bgr>> ReadPalette(std::span<const uint8_t> bytes, uint32_t header_size, int depth,
                                            uint32_t data_offset) {
    const uint32_t declared = Le32(bytes, 46);
    const uint32_t full = 1u << depth;
    const uint32_t count = declared == 0 ? full : declared;
    if (count > full) return std::nullopt;
    const std::size_t begin = kFileHeaderBytes + header_size;
    const std::size_t end = begin + static_cast<std::size_t>(count) * 4;
    // The table must end before the pixel data. At 4 bits with a count of 0 and a 40-byte header,
    // 16 entries fill bytes 54 to 117, so data_offset must be at least 118.
    if (end > data_offset || end > bytes.size()) return std::nullopt;
    std::vector<Bgr> palette;
    for (std::size_t at = begin; at < end; at += 4) palette.push_back(Bgr{bytes[at], bytes[at + 1], bytes[at + 2]});
    return palette;
}

// The colour index of pixel x in a row of packed indices, most significant bits first.
unsigned IndexAt(const uint8_t* row, int x, int depth) {
    const int per_byte = 8 / depth;
    // At 4 bits, pixel 3 is in byte 1 with shift 8 - 4 * 2 = 0, the low half; pixel 2 gets shift
    // 4, the high half.
    const int shift = 8 - depth * (x % per_byte + 1);
    return (row[x / per_byte] >> shift) & ((1u << depth) - 1);
}

}  // namespace

std::optional<PixelImage> DecodeBitmap(std::span<const uint8_t> bytes) {
    // 54 bytes cover the file header and the smallest info header, which keeps every fixed-offset
    // read below in range.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint32_t data_offset = Le32(bytes, 10);
    const uint32_t header_size = Le32(bytes, 14);
    if (header_size < kMinInfoHeaderBytes || header_size > bytes.size()) return std::nullopt;
    const int width = static_cast<int32_t>(Le32(bytes, 18));
    const int raw_height = static_cast<int32_t>(Le32(bytes, 22));
    const int depth = Le16(bytes, 28);
    const uint32_t compression = Le32(bytes, 30);
    const bool indexed = depth == 1 || depth == 4 || depth == 8;
    const bool direct = depth == 24 || depth == 32;
    if (!indexed && !direct) return std::nullopt;
    if (compression != kUncompressed && !(compression == kBitFields && depth == 32)) return std::nullopt;
    // The absolute value of INT32_MIN does not fit in an int, so it is refused before std::abs.
    if (raw_height == INT32_MIN) return std::nullopt;
    const int height = std::abs(raw_height);
    // The size is checked before the image is created and before stride is computed from the
    // width.
    if (!WithinDecodeLimits(width, height)) return std::nullopt;

    std::vector<Bgr> palette;
    if (indexed) {
        auto read = ReadPalette(bytes, header_size, depth, data_offset);
        if (!read) return std::nullopt;
        palette = std::move(*read);
    }
    auto image = PixelImage::Create(width, height, PixelLayout::Colour);
    if (!image) return std::nullopt;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and take (120 +
    // 31) / 32 * 4 = 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 31) / 32 * 4;
    // The offset test comes first because the unsigned subtraction would wrap; dividing by stride
    // avoids a product of height and stride that might overflow.
    if (data_offset > bytes.size() || (bytes.size() - data_offset) / stride < static_cast<std::size_t>(height))
        return std::nullopt;
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(depth / 8);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with 3 rows, output row 0 reads
        // stored row 2. A negative height keeps the stored order.
        const int source_row = raw_height > 0 ? height - 1 - y : y;
        const uint8_t* in = bytes.data() + data_offset + static_cast<std::size_t>(source_row) * stride;
        uint8_t* out = image->row(y);
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                const unsigned index = IndexAt(in, x, depth);
                // An index past a short colour table names no colour: damaged data.
                if (index >= palette.size()) return std::nullopt;
                const Bgr c = palette[index];
                out[x * 3] = c.b;
                out[x * 3 + 1] = c.g;
                out[x * 3 + 2] = c.r;
            } else {
                // Both direct depths start with blue, green and red, so three bytes are copied; at
                // 32 bits the step of 4 passes over the fourth.
                for (int c = 0; c < 3; ++c) out[x * 3 + c] = in[static_cast<std::size_t>(x) * bytes_per_pixel + c];
            }
        }
    }
    return image;
}

}  // namespace tk
