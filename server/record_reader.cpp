#include "server/record_reader.h"

namespace server {

void RecordReader::Append(std::span<const uint8_t> bytes) {
    // Drop what was read before growing, so the buffer holds at most one
    // cut record plus the new bytes.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

RecordReader::Result RecordReader::Next(Record& out) {
    ParseResult r = ParseRecord(std::span(buffer_).subspan(start_), limits_, out);
    switch (r.status) {
    case ParseStatus::kComplete: start_ += r.consumed; return Result::kRecord;
    case ParseStatus::kIncomplete: return Result::kNeedMore;
    case ParseStatus::kMalformed: error_ = r.error; return Result::kMalformed;
    }
    return Result::kMalformed;
}

}  // namespace server
