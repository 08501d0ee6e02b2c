/*
 * Converts between Record objects and their wire bytes. ParseRecord moves one Cursor over kind,
 * category, the two texts, the payload length and the payload, and stops at the first field that
 * is cut short or refused. The position is reported as consumed only once the whole record is
 * there, so a cut record is parsed again from its first byte when more has arrived. The append
 * functions write the same fields in the same order, so the two directions must change together.
 */
#include "server/record_codec.h"

#include "platform/gfx/codepage.h"

namespace server {
namespace {

constexpr uint8_t kLongLength = 0xFF;     // a 16-bit length follows
constexpr uint16_t kWideLength = 0xFFFF;  // a 32-bit length follows
constexpr uint16_t kUtf16Mark = 0xFFFE;   // UTF-16 text follows
constexpr char kUnmappable = '?';

// Reads little-endian fields from the front of a byte span; every read
// reports whether the bytes were there.
class Cursor {
public:
    // Holds a view, not a copy: the bytes must outlive the cursor and the spans it hands out.
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = bytes_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (Left() < 2) return false;
        v = static_cast<uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        // Widened before shifting: a plain byte would become a signed int, and 0x80 << 24 reaches
        // its sign bit.
        v = static_cast<uint32_t>(bytes_[pos_]) | static_cast<uint32_t>(bytes_[pos_ + 1]) << 8 |
            static_cast<uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<uint32_t>(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    // Unlike the reads above, this checks nothing: the caller compares n with Left() first.
    std::span<const uint8_t> Take(size_t n) {
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    size_t Left() const { return bytes_.size() - pos_; }
    size_t Position() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

enum class Step { kOk, kIncomplete, kMalformed };

struct TextLength {
    uint32_t length = 0;
    bool utf16 = false;
};

// The length forms: one byte below 255; 0xFF + 16 bits; 0xFF 0xFFFF + 32
// bits; 0xFF 0xFFFE marks UTF-16, whose own length follows in the same
// forms (a second mark is not one of them).
Step ReadTextLength(Cursor& in, TextLength& out, const char*& error) {
    uint8_t b;
    if (!in.U8(b)) return Step::kIncomplete;
    if (b != kLongLength) {
        out.length = b;
        return Step::kOk;
    }
    uint16_t w;
    if (!in.U16(w)) return Step::kIncomplete;
    if (w == kUtf16Mark) {
        // Already set means this is the nested call below, so the recursion goes one level deep at
        // most.
        if (out.utf16) {
            error = "repeated UTF-16 mark";
            return Step::kMalformed;
        }
        out.utf16 = true;
        // FF FE FF 03 reads as the long form, the mark 0xFFFE, then length 3: three UTF-16 units,
        // six bytes of text.
        return ReadTextLength(in, out, error);
    }
    if (w != kWideLength) {
        out.length = w;
        return Step::kOk;
    }
    return in.U32(out.length) ? Step::kOk : Step::kIncomplete;
}

// False when some character has no byte in the code page and became '?'.
bool AppendUtf16AsCodePage(std::span<const uint8_t> units, std::string& out) {
    bool exact = true;
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        char32_t unit = static_cast<char32_t>(units[i] | units[i + 1] << 8);
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < units.size()) {
            char32_t low = static_cast<char32_t>(units[i + 2] | units[i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // A surrogate pair makes one character, and so one output byte: D83D DE00 gives
                // 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its partner goes to ByteOf as
                // it stands.
                cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        int byte = plat::ByteOf(cp);
        exact = exact && byte >= 0;
        out.push_back(byte < 0 ? kUnmappable : static_cast<char>(byte));
    }
    return exact;
}

// Leaves `out` alone unless the whole text is there. `exact` is written only for UTF-16 text, so
// the caller sets it to true beforehand.
Step ReadText(Cursor& in, const RecordLimits& limits, std::string& out, const char*& error, bool* exact = nullptr) {
    TextLength len;
    if (Step s = ReadTextLength(in, len, error); s != Step::kOk) return s;
    // Tested before asking whether the text has arrived; otherwise an oversized length would count
    // as merely incomplete. For UTF-16 the cap counts units, so a cap of 256 admits 512 bytes on
    // the wire.
    if (len.length > limits.max_text_bytes) {
        error = "text longer than the cap";
        return Step::kMalformed;
    }
    // Capped above, so the doubled UTF-16 size cannot overflow.
    size_t bytes = len.utf16 ? size_t{len.length} * 2 : len.length;
    if (in.Left() < bytes) return Step::kIncomplete;
    auto raw = in.Take(bytes);
    out.clear();
    if (len.utf16) {
        const bool all_mapped = AppendUtf16AsCodePage(raw, out);
        if (exact) *exact = all_mapped;
    } else {
        out.assign(raw.begin(), raw.end());
    }
    return Step::kOk;
}

void AppendU32(uint32_t v, std::string& out) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift & 0xFF));
}

// Picks the shortest form whose length cannot be taken for a marker. 254 fits in one byte; 300
// becomes FF 2C 01; 65534 would read back as the UTF-16 mark, so the 32-bit form starts there, not
// at 65536.
void AppendText(const std::string& text, std::string& out) {
    size_t n = text.size();
    if (n < kLongLength) {
        out.push_back(static_cast<char>(n));
    } else if (n < kUtf16Mark) {
        out.push_back(static_cast<char>(kLongLength));
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>(n >> 8));
    } else {
        out.push_back(static_cast<char>(kLongLength));
        out.push_back(static_cast<char>(0xFF));
        out.push_back(static_cast<char>(0xFF));
        AppendU32(static_cast<uint32_t>(n), out);
    }
    out.append(text);
}

}  // namespace

// Fields are stored in `out` as they are read, so after any status but kComplete it may hold a mix
// of new and old values.
ParseResult ParseRecord(std::span<const uint8_t> bytes, const RecordLimits& limits, Record& out) {
    Cursor in(bytes);
    ParseResult result;
    auto stop = [&](Step s) {
        result.status = s == Step::kIncomplete ? ParseStatus::kIncomplete : ParseStatus::kMalformed;
        return result;
    };
    uint32_t kind;
    if (!in.U32(kind) || !in.U8(out.category)) return stop(Step::kIncomplete);
    out.kind = static_cast<int32_t>(kind);
    out.from_exact = true;
    if (Step s = ReadText(in, limits, out.from, result.error, &out.from_exact); s != Step::kOk) return stop(s);
    if (Step s = ReadText(in, limits, out.to, result.error); s != Step::kOk) return stop(s);
    uint32_t raw_len;
    if (!in.U32(raw_len)) return stop(Step::kIncomplete);
    // Read as signed: FF FF FF FF is -1 and, like 0, means no payload, so the record ends right
    // after this field.
    int32_t len = static_cast<int32_t>(raw_len);
    out.payload.clear();
    if (len > 0) {
        if (static_cast<uint32_t>(len) > limits.max_payload_bytes) {
            result.error = "payload longer than the cap";
            return stop(Step::kMalformed);
        }
        if (in.Left() < static_cast<size_t>(len)) return stop(Step::kIncomplete);
        auto raw = in.Take(static_cast<size_t>(len));
        out.payload.assign(raw.begin(), raw.end());
    }
    result.status = ParseStatus::kComplete;
    // Bytes behind the record are left for the next call; the caller moves on by this count.
    result.consumed = in.Position();
    return result;
}

// The caller must append exactly `payload_bytes` bytes afterwards, or a reader takes the start of
// the next record from the wrong place.
void AppendRecordHead(const Record& record, size_t payload_bytes, std::string& out) {
    AppendU32(static_cast<uint32_t>(record.kind), out);
    out.push_back(static_cast<char>(record.category));
    AppendText(record.from, out);
    AppendText(record.to, out);
    AppendU32(static_cast<uint32_t>(payload_bytes), out);
}

void AppendRecord(const Record& record, std::string& out) {
    AppendRecordHead(record, record.payload.size(), out);
    out.append(record.payload.begin(), record.payload.end());
}

std::vector<uint8_t> EncodeRecord(const Record& record) {
    std::string bytes;
    AppendRecord(record, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace server
