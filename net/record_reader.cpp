/*
 * Cuts a byte stream into records, however the bytes were split on arrival. Feed appends to the
 * buffer and Next decodes from start_, which moves only past a complete record; a partial one is
 * decoded again from its first byte once more has come. Call Next repeatedly after a Feed, since
 * one batch may hold several records. A malformed length is final: from then on Feed drops its
 * input and Next returns kError.
 */
#include "net/record_reader.h"

#include "platform/gfx/codepage.h"

namespace net {
namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint32_t kWideLength = 0xFFFF;
constexpr uint32_t kUtf16Mark = 0xFFFE;
constexpr size_t kCompactAfter = 64 * 1024;

// Reads the stream front to back; every read reports whether the bytes were there.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Take(size_t n, const uint8_t*& at) {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (bytes_.size() - pos_ < n) return false;
        at = bytes_.data() + pos_;
        pos_ += n;
        return true;
    }
    bool Le(int n, uint32_t& value) {
        const uint8_t* at;
        if (!Take(static_cast<size_t>(n), at)) return false;
        value = 0;
        // Works down from the last byte, so the stream's low byte comes first: 34 12 reads as
        // 0x1234.
        for (int i = n - 1; i >= 0; --i) value = value << 8 | at[i];
        return true;
    }
    size_t pos() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

enum class Read { kOk, kShort, kBad };

// One of the three length forms; `wide` tells the UTF-16 mark was met.
Read ReadLength(Cursor& in, uint32_t& length, bool& wide, bool allow_wide) {
    uint32_t b;
    if (!in.Le(1, b)) return Read::kShort;
    // Examples: 05 is length 5; FF 2C 01 is 300; FF FF FF is followed by a four-byte length; FF FE
    // FF marks UTF-16, and a length in one of these forms follows.
    if (b != kLongLength) {
        length = b;
        return Read::kOk;
    }
    uint32_t w;
    if (!in.Le(2, w)) return Read::kShort;
    if (w == kWideLength) return in.Le(4, length) ? Read::kOk : Read::kShort;
    if (w == kUtf16Mark) {
        if (!allow_wide) return Read::kBad;
        wide = true;
        // Passing false limits the recursion to one level: a second mark is kBad.
        return ReadLength(in, length, wide, false);
    }
    length = w;
    return Read::kOk;
}

// The name in code page 1252, or nothing when a character has no byte
// there: mapping it to "?" would give different people the same name.
std::optional<std::string> FromUtf16(const uint8_t* at, uint32_t units) {
    std::string text;
    text.reserve(units);
    for (uint32_t i = 0; i < units; ++i) {
        // Surrogates (paired or not) have no byte: every character they make is outside the code page.
        const int byte = plat::ByteOf(static_cast<char32_t>(at[2 * i] | at[2 * i + 1] << 8));
        // One character without a byte rejects the whole name.
        if (byte < 0) return std::nullopt;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

Read ReadText(Cursor& in, std::string& text, std::string& error, bool& unfit) {
    uint32_t length = 0;
    bool wide = false;
    const Read r = ReadLength(in, length, wide, true);
    if (r == Read::kBad) {
        error = "text length form not understood";
        return r;
    }
    if (r != Read::kOk) return r;
    // Compared before doubling, so that 2 x length cannot wrap.
    if (length > kMaxFieldBytes / (wide ? 2 : 1)) {
        error = "text of " + std::to_string(length) + " characters is over the limit";
        return Read::kBad;
    }
    const uint8_t* at;
    if (!in.Take(static_cast<size_t>(length) * (wide ? 2 : 1), at)) return Read::kShort;
    if (!wide) {
        text.assign(reinterpret_cast<const char*>(at), length);
        return Read::kOk;
    }
    auto narrow = FromUtf16(at, length);
    // Not a read failure: the bytes have been consumed, so decoding can go on to the next field
    // and the following record stays in step.
    if (!narrow) unfit = true;
    text = narrow.value_or(std::string());
    return Read::kOk;
}

}  // namespace

// An empty result has two meanings: with error set the stream is broken, without it more bytes are
// needed. used and unfit_name are written only on success.
std::optional<CMessage> DecodeRecord(std::span<const uint8_t> bytes, size_t& used, std::string& error,
                                     bool* unfit_name) {
    bool unfit = false;
    Cursor in(bytes);
    CMessage m;
    uint32_t kind, category, len;
    if (!in.Le(4, kind) || !in.Le(1, category)) return std::nullopt;
    m.kind = static_cast<int32_t>(kind);
    m.category = static_cast<uint8_t>(category);
    for (std::string* text : {&m.from, &m.to})
        if (ReadText(in, *text, error, unfit) != Read::kOk) return std::nullopt;
    if (!in.Le(4, len)) return std::nullopt;
    m.len = static_cast<int32_t>(len);
    if (m.len > 0) {
        // Checked before Take, so an oversized length is refused at once instead of waiting for
        // bytes while the buffer grows.
        if (len > kMaxFieldBytes) {
            error = "payload of " + std::to_string(len) + " bytes is over the limit";
            return std::nullopt;
        }
        const uint8_t* at;
        if (!in.Take(len, at)) return std::nullopt;
        m.data.assign(at, at + len);
    } else {
        m.len = 0;  // a negative length carries no payload
    }
    used = in.pos();
    if (unfit_name) *unfit_name = unfit;
    return m;
}

void RecordReader::Feed(std::span<const uint8_t> bytes) {
    if (failed_) return;
    // Consumed bytes are erased only when they exceed 64 KiB and make up over half the buffer, so
    // an erase moves fewer bytes than it removes.
    if (start_ > kCompactAfter && start_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

RecordReader::Status RecordReader::Next(CMessage& out) {
    if (failed_) return Status::kError;
    size_t used = 0;
    std::string error;
    bool unfit = false;
    auto record = DecodeRecord(std::span(buffer_).subspan(start_), used, error, &unfit);
    if (!error.empty()) {
        failed_ = true;
        error_ = error;
        buffer_.clear();
        start_ = 0;
        return Status::kError;
    }
    if (!record) return Status::kNeedMore;
    // Advances for an unfit name too, so the caller can carry on after kUnfitName; out is left
    // untouched in that case.
    start_ += used;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    if (unfit) return Status::kUnfitName;
    out = std::move(*record);
    return Status::kRecord;
}

}  // namespace net
