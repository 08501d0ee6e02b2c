/*
 * Turns a SettingsMap into one checksummed byte string and back. EncodeSettings appends magic,
 * count, records and checksum to a single vector. DecodeSettings checks size, magic and checksum
 * first and only then walks the records through a Reader, whose position moves only when a read
 * succeeds. Decoding is all or nothing: the first failed check returns its reason and no values.
 */
#include "platform/settings_format.h"

#include "platform/crc32.h"

#include <array>
#include <cstring>
#include <string_view>

namespace plat {

namespace {

// The explicit length counts seven characters and the newline, leaving out the literal's
// terminating zero.
constexpr std::string_view kMagic{"QVSET01\n", 8};

}  // namespace

uint32_t SettingsChecksum(std::span<const uint8_t> bytes) { return Crc32(bytes); }

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Shifts make the order independent of the host: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Reads forward through the bytes; every read checks what is left first.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Cannot wrap, because pos_ advances only after a check that the bytes are there.
    size_t Left() const { return bytes_.size() - pos_; }

    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = bytes_[pos_++];
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    // Compares n with what is left instead of adding it to pos_, so a huge length cannot overflow
    // past the check. The result is a view into the input, not a copy.
    bool Take(size_t n, std::span<const uint8_t>& out) {
        if (Left() < n) return false;
        out = bytes_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

SettingsDecodeResult Reject(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::vector<uint8_t> EncodeSettings(const SettingsMap& values) {
    std::vector<uint8_t> out;
    PutBytes(out, AsBytes(kMagic));
    PutU32(out, static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        out.push_back(static_cast<uint8_t>(value.kind));
        PutU32(out, static_cast<uint32_t>(value.name.size()));
        PutBytes(out, AsBytes(value.name));
        PutU32(out, static_cast<uint32_t>(value.data.size()));
        PutBytes(out, value.data);
    }
    // The checksum is computed before PutU32 appends anything, so it does not cover itself.
    PutU32(out, SettingsChecksum(out));
    return out;
}

SettingsDecodeResult DecodeSettings(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxSettingsFileBytes) return Reject("file too large");
    // The 8 are count and checksum, four bytes each, so an empty map takes 16 bytes. This check is
    // why the reads of stored_crc and count below need no test of their own.
    if (bytes.size() < kMagic.size() + 8) return Reject("file too short");
    if (std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
        return Reject("not a settings file");
    }
    std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
    Reader crc_reader(bytes.last(4));
    uint32_t stored_crc = 0;
    crc_reader.U32(stored_crc);
    if (SettingsChecksum(body) != stored_crc) return Reject("checksum mismatch");

    Reader in(body.subspan(kMagic.size()));
    uint32_t count = 0;
    in.U32(count);
    SettingsMap values;
    // Nothing is reserved from count, so an inflated one merely runs out of bytes and ends as
    // "truncated value".
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        uint32_t name_size = 0;
        uint32_t data_size = 0;
        std::span<const uint8_t> name;
        std::span<const uint8_t> data;
        if (!in.U8(kind) || !in.U32(name_size)) return Reject("truncated value");
        if (kind < 1 || kind > 3) return Reject("unknown value kind");
        if (name_size > kMaxSettingsNameBytes) return Reject("value name too long");
        if (!in.Take(name_size, name) || !in.U32(data_size) || !in.Take(data_size, data)) {
            return Reject("truncated value");
        }
        SettingsValue value{std::string(name.begin(), name.end()), static_cast<SettingsKind>(kind),
                            std::vector<uint8_t>(data.begin(), data.end())};
        if (!values.Insert(std::move(value))) return Reject("duplicate value name");
    }
    // A count lower than the number of records present shows up here.
    if (in.Left() != 0) return Reject("bytes after the last value");
    return {std::move(values), {}};
}

}  // namespace plat
