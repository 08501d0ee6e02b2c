/*
 * Compares plat::Crc32 with the known check value and with a bit-by-bit reference, over every
 * start from 0 to 7 and every length that then fits in 64 generated bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/crc32.h"

namespace {

// The definition, one bit at a time.
uint32_t BitwiseCrc32(std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        // The low bit leaves first, so the shift goes right and the polynomial is applied only
        // when that bit was set.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(Crc32, GivesTheStandardCheckValue) {
    constexpr std::string_view kCheck = "123456789";
    EXPECT_EQ(plat::Crc32(std::span(reinterpret_cast<const uint8_t*>(kCheck.data()), kCheck.size())), 0xCBF43926u);
    // With no bytes the initial and final inversions cancel out.
    EXPECT_EQ(plat::Crc32({}), 0u);
}

// Every length around the eight-byte steps, from every start within a step.
TEST(Crc32, AgreesWithTheBitwiseDefinitionAtEveryLengthAndStart) {
    std::vector<uint8_t> bytes(64);
    uint32_t seed = 12345;
    // The fixed seed gives the same bytes on each run, so a failure repeats.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    for (size_t start = 0; start < 8; ++start)
        for (size_t length = 0; start + length <= bytes.size(); ++length) {
            const auto part = std::span(bytes).subspan(start, length);
            ASSERT_EQ(plat::Crc32(part), BitwiseCrc32(part)) << "start " << start << " length " << length;
        }
}

}  // namespace
