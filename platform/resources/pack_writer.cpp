/*
 * Builds a pack in one growing byte vector. Every input is checked before anything is laid out;
 * then the header and the directory are reserved as zeros, strings and data are appended behind
 * them, and the offset of each appended piece is patched into its directory record. The total size
 * goes into the header last, once it is known.
 */
#include "platform/resources/pack_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/crc32.h"
#include "platform/resources/pack_format.h"

namespace plat {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

bool PrintableText(const std::string& s, bool allow_blank) {
    return std::all_of(s.begin(), s.end(), [&](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return (c > 0x20 && c < 0x7F) || (allow_blank && c == 0x20);
    });
}

void CheckInput(const PackInput& in) {
    const std::string label = in.type + " " + in.id.ToString();
    if (in.type.empty() || in.type.size() > pack::kMaxTypeLength || !PrintableText(in.type, false))
        throw std::invalid_argument("bad resource type \"" + in.type + "\"");
    if (!in.id.valid()) throw std::invalid_argument("bad resource name or id in " + label);
    // The validity test above has ruled out an empty name, so its first character exists. A
    // leading '#' is kept for numbers, which ToString spells that way.
    if (!in.id.numeric() &&
        (in.id.name().size() > pack::kMaxNameLength || !PrintableText(in.id.name(), true) || in.id.name()[0] == '#'))
        throw std::invalid_argument("bad resource name \"" + in.id.name() + "\"");
}

uint32_t Append(std::vector<uint8_t>& out, const void* data, size_t size) {
    auto at = out.size();
    // This cap also keeps each offset within the 32 bits a record has for it.
    if (at + size > pack::kMaxPackSize) throw std::invalid_argument("resource pack too large");
    auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
    return static_cast<uint32_t>(at);
}

}  // namespace

std::vector<uint8_t> WritePack(const std::vector<PackInput>& inputs) {
    std::set<std::string> seen;
    for (const auto& in : inputs) {
        CheckInput(in);
        // Case is folded as in lookups, so "Face" and "FACE" count as one name. The newline cannot
        // occur in a checked type or name, so "AB" with "C" never equals "A" with "BC".
        if (!seen.insert(UpperAscii(in.type) + '\n' + UpperAscii(in.id.ToString())).second)
            throw std::invalid_argument("resource " + in.type + " " + in.id.ToString() + " is listed twice");
    }
    std::vector<uint8_t> out(pack::kHeaderSize + inputs.size() * pack::kRecordSize);
    std::copy(std::begin(pack::kMagic), std::end(pack::kMagic), out.begin());
    Put16(out, 4, pack::kVersion);
    Put32(out, 8, static_cast<uint32_t>(inputs.size()));
    // Every type and name first, then the data: a reader that opens the pack
    // touches the directory and its strings, a few pages, and not the data
    // of every picture and sound between them.
    for (size_t i = 0; i < inputs.size(); ++i) {
        const PackInput& in = inputs[i];
        const size_t at = pack::kHeaderSize + i * pack::kRecordSize;
        Put32(out, at, Append(out, in.type.data(), in.type.size()));
        Put16(out, at + 4, static_cast<uint32_t>(in.type.size()));
        if (in.id.numeric()) {
            // The name length stays at its initial zero, which is what marks this field as an id.
            Put32(out, at + 8, in.id.id());
        } else {
            Put16(out, at + 6, static_cast<uint32_t>(in.id.name().size()));
            Put32(out, at + 8, Append(out, in.id.name().data(), in.id.name().size()));
        }
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        const PackInput& in = inputs[i];
        const size_t at = pack::kHeaderSize + i * pack::kRecordSize;
        Put32(out, at + 12, Append(out, in.data.data(), in.data.size()));
        Put32(out, at + 16, static_cast<uint32_t>(in.data.size()));
        Put32(out, at + 20, Crc32(in.data));
    }
    // One entry with a 3-byte type, a 1-byte name and 10 bytes of data gives 16 + 24 + 3 + 1 + 10
    // = 54.
    Put32(out, 12, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace plat
