/*
 * Checks the byte format of the settings file through EncodeSettings and DecodeSettings, with no
 * disk involved. Good files come from encoding a SettingsMap; bad ones are made by hand with Build
 * or by patching a good one with WithByte. Both end in a fresh checksum, because otherwise the
 * checksum would reject the bytes and the structural checks behind it would not be reached. A
 * failed decode is recognised by an empty values member, with the reason in error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings_format.h"

namespace {

using plat::DecodeSettings;
using plat::EncodeSettings;
using plat::SettingsKind;
using plat::SettingsMap;
using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

SettingsMap Sample() {
    SettingsMap m;
    m.Put("Preferences/Use Book", SettingsKind::Integer, {1, 0, 0, 0});
    // The length 12 is given so that the closing zero byte stays in the data; a view made from the
    // bare literal would stop before it.
    m.Put("Preferences/Folder", SettingsKind::Text, B(std::string_view("MP3\\GUITAR\\\0", 12)));
    m.Put("board0", SettingsKind::Bytes, Bytes(40, 0xAB));
    // A newline and an equals sign in the name, and a value with no data: lengths, not separators,
    // must delimit the fields.
    m.Put("x\ny=1", SettingsKind::Bytes, {});
    m.Put("", SettingsKind::Integer, {7, 0, 0, 0});
    return m;
}

// Bitwise CRC-32 in its reflected form: the register starts with all bits set and is inverted at
// the end. The nine ASCII bytes "123456789" give 0xCBF43926.
uint32_t Crc32(const Bytes& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// Low byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Replaces the trailing checksum, so that a hand-made body gets past it.
Bytes Reseal(Bytes bytes) {
    // Needs at least four bytes, since the unsigned size would wrap below zero.
    bytes.resize(bytes.size() - 4);
    PutU32(bytes, Crc32(bytes));
    return bytes;
}

// The offset must lie before the last four bytes; a change inside the checksum would be
// overwritten by Reseal.
Bytes WithByte(Bytes bytes, size_t offset, uint8_t value) {
    bytes[offset] = value;
    return Reseal(bytes);
}

// The kind is a plain byte, not a SettingsKind, so that values outside the enum can be written
// too.
struct RawEntry {
    uint8_t kind;
    std::string name;
    Bytes data;
};

// A file as a careless or hostile writer could make it.
Bytes Build(const std::vector<RawEntry>& entries, uint32_t count, const Bytes& tail = {}) {
    Bytes out = B("QVSET01\n");
    // The count is the caller's and need not match the entries, which is how the two wrong-count
    // cases are made.
    PutU32(out, count);
    for (const RawEntry& e : entries) {
        out.push_back(e.kind);
        PutU32(out, static_cast<uint32_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        PutU32(out, static_cast<uint32_t>(e.data.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    PutU32(out, Crc32(out));
    return out;
}

TEST(SettingsFormat, RoundTripsEveryKindAndName) {
    const SettingsMap m = Sample();
    const Bytes encoded = EncodeSettings(m);
    auto decoded = DecodeSettings(encoded);
    ASSERT_TRUE(decoded.values) << decoded.error;
    EXPECT_EQ(*decoded.values, m);
    // Deterministic: the same values give the same bytes.
    EXPECT_EQ(EncodeSettings(*decoded.values), encoded);

    auto empty = DecodeSettings(EncodeSettings(SettingsMap{}));
    ASSERT_TRUE(empty.values) << empty.error;
    EXPECT_TRUE(empty.values->empty());
}

TEST(SettingsFormat, EveryTruncationAndEveryFlippedBitIsRejected) {
    const Bytes good = EncodeSettings(Sample());
    // The bound leaves out the full length, which is the one prefix that must decode.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(DecodeSettings(Bytes(good.begin(), good.begin() + static_cast<long>(n))).values) << "prefix " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[i] ^= static_cast<uint8_t>(1 << bit);
            ASSERT_FALSE(DecodeSettings(bad).values) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(SettingsFormat, StructuralFaultsAreRejectedEvenWithAGoodChecksum) {
    const RawEntry a{1, "ab", {1, 2, 3, 4}};
    const RawEntry b{3, "cd", {}};
    ASSERT_TRUE(DecodeSettings(Build({a, b}, 2)).values);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"count too high", Build({a, b}, 3), "truncated value"},
        {"count too low", Build({a, b}, 1), "bytes after the last value"},
        {"bytes after the last value", Build({a}, 1, {0}), "bytes after the last value"},
        {"kind 0", Build({{0, "x", {}}}, 1), "unknown value kind"},
        {"kind 4", Build({{4, "x", {}}}, 1), "unknown value kind"},
        {"names equal without case", Build({{2, "Folder", {0}}, {2, "fOLDER", {0}}}, 2), "duplicate value name"},
        {"overlong name", Build({{3, std::string(plat::kMaxSettingsNameBytes + 1, 'n'), {}}}, 1),
         "value name too long"},
        {"wrong magic", WithByte(Build({}, 0), 6, '2'), "not a settings file"},
        {"too short", B("QVSET01\n"), "file too short"},
    };
    for (const Case& c : cases) {
        auto result = DecodeSettings(c.bytes);
        EXPECT_FALSE(result.values) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }

    // Sizes that point past the data. Layout of {a}: magic 0-7, count 8-11,
    // kind 12, name size 13-16, name 17-18, data size 19-22, data 23-26.
    const Bytes one = Build({a}, 1);
    // Offsets 13 and 19 are the low bytes of the two sizes, so 2 and 4 become 255, more than the
    // bytes that follow. Offsets 16 and 22 are the high bytes: the name size becomes 0xFF000002
    // and fails the name limit first, while the data size becomes 0xFF000004 and is reported as
    // truncated.
    for (size_t offset : {13u, 16u, 19u, 22u}) {
        EXPECT_EQ(DecodeSettings(WithByte(one, offset, 0xFF)).error,
                  offset == 16 ? "value name too long" : "truncated value")
            << offset;
    }
}

TEST(SettingsFormat, LongestNameIsAccepted) {
    SettingsMap m;
    // The accepted side of the limit; one byte more is the "overlong name" case above.
    m.Put(std::string(plat::kMaxSettingsNameBytes, 'n'), SettingsKind::Bytes, {});
    EXPECT_TRUE(DecodeSettings(EncodeSettings(m)).values);
}

}  // namespace
