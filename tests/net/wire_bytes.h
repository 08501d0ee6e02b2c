#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace net::test {

// Record bytes written out by hand for the tests, independent of the codec
// under test: kind, category 255, names with one-byte lengths, len, payload.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

inline std::string Le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return Bytes({static_cast<int>(u & 0xFF), static_cast<int>(u >> 8 & 0xFF), static_cast<int>(u >> 16 & 0xFF),
                  static_cast<int>(u >> 24 & 0xFF)});
}

inline std::string ShortText(std::string_view text) { return static_cast<char>(text.size()) + std::string(text); }

// A name in UTF-16LE: the wide mark, its length in units, the units.
inline std::string WideText(std::string_view units) {
    return Bytes({0xFF, 0xFE, 0xFF, static_cast<int>(units.size() / 2)}) + std::string(units);
}

// A record with a raw payload block (len = payload size) or none (len 0).
inline std::string Record(int32_t kind, std::string_view from, std::string_view to, std::string_view payload = {}) {
    return Le32(kind) + Bytes({0xFF}) + ShortText(from) + ShortText(to) + Le32(static_cast<int32_t>(payload.size())) +
           std::string(payload);
}

// A text payload with its terminating zero.
inline std::string TextRecord(int32_t kind, std::string_view from, std::string_view to, std::string_view text) {
    return Record(kind, from, to, std::string(text) + '\0');
}

}  // namespace net::test
