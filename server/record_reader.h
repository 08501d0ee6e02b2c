#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "server/record_codec.h"

namespace server {

// The bytes a connection has received but not yet read as records. Records
// come out whole and in order; a record cut by the end of the bytes waits
// for the rest.
class RecordReader {
public:
    explicit RecordReader(RecordLimits limits = {}) : limits_(limits) {}

    void Append(std::span<const uint8_t> bytes);
    enum class Result { kRecord, kNeedMore, kMalformed };
    // Takes the next whole record into `out`.
    Result Next(Record& out);
    // Why the stream was malformed (after kMalformed).
    const char* Error() const { return error_; }
    // Bytes held that are not yet read as records.
    size_t Buffered() const { return buffer_.size() - start_; }

private:
    RecordLimits limits_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    const char* error_ = "";
};

}  // namespace server
