/*
 * Fills network records and turns them into the bytes exchanged with the server. Set keeps len and
 * data in step, and Text and WriteRecord rely on that. WriteRecord appends kind, category, both
 * names and the payload in a fixed order, using the helpers for little-endian numbers and
 * length-prefixed text.
 */
#include "net/message.h"

#include <algorithm>
#include <cstring>

namespace net {
namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint32_t kWideLength = 0xFFFF;
constexpr uint32_t kShortLimit = 0xFF;
constexpr uint32_t kMediumLimit = 0xFFFE;

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void CMessage::Set(int32_t new_kind, std::string_view new_from, std::string_view new_to, const void* source, int n,
                   uint8_t new_category) {
    kind = new_kind;
    category = new_category;
    from = std::string(new_from);
    to = std::string(new_to);
    data.clear();
    // One byte more than the source is kept, so n = 5 gives len 6 and the last byte stays zero as
    // the terminator; n = 0 still gives a payload of one zero byte.
    len = n < 0 ? 0 : n + 1;
    if (len > 0) {
        data.assign(static_cast<size_t>(len), 0);
        if (source && n > 0) std::memcpy(data.data(), source, static_cast<size_t>(n));
    }
}

std::string CMessage::Text() const {
    if (len <= 0) return {};
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    return std::string(data.begin(), end);
}

void WriteArchiveText(std::string_view text, std::string& out) {
    const auto length = static_cast<uint32_t>(text.size());
    // The length picks the prefix: 254 is the single byte FE, 300 is FF 2C 01, and 65534 is FF FF
    // FF FE FF 00 00, since FF and then FFFF announce the next wider form.
    if (length < kShortLimit) {
        PutLe(out, length, 1);
    } else if (length < kMediumLimit) {
        PutLe(out, kLongLength, 1);
        PutLe(out, length, 2);
    } else {
        PutLe(out, kLongLength, 1);
        PutLe(out, kWideLength, 2);
        PutLe(out, length, 4);
    }
    out.append(text);
}

void WriteRecord(const CMessage& message, std::string& out) {
    PutLe(out, static_cast<uint32_t>(message.kind), 4);
    PutLe(out, message.category, 1);
    WriteArchiveText(message.from, out);
    WriteArchiveText(message.to, out);
    // The length written always matches the bytes that follow.
    const int32_t len = message.len > 0 ? static_cast<int32_t>(message.data.size()) : 0;
    PutLe(out, static_cast<uint32_t>(len), 4);
    out.append(reinterpret_cast<const char*>(message.data.data()), static_cast<size_t>(len));
}

std::string EncodeRecord(const CMessage& message) {
    std::string out;
    WriteRecord(message, out);
    return out;
}

std::string Describe(const CMessage& message) {
    // Headers only: a login's payload is a password.
    return "kind " + std::to_string(message.kind) + " from '" + message.from + "' to '" + message.to + "' len " +
           std::to_string(message.len);
}

}  // namespace net
