#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/message.h"

namespace net {

// Largest payload or name accepted from the peer. Real records are a few
// kilobytes; anything larger is a broken or hostile peer.
inline constexpr uint32_t kMaxFieldBytes = 1u << 20;

// Collects bytes as they arrive and cuts them into whole records, in order.
// A record is only taken once all of it has arrived; a length over the cap
// is a protocol error after which nothing more is read.
class RecordReader {
public:
    // kUnfitName: a whole record was taken and dropped, as a name in it
    // (UTF-16 on the wire) has a character outside code page 1252.
    enum class Status { kRecord, kNeedMore, kError, kUnfitName };

    void Feed(std::span<const uint8_t> bytes);
    // The next whole record into out, kNeedMore when it has not all arrived.
    Status Next(CMessage& out);

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // Bytes held that do not yet make a record.
    size_t pending() const { return buffer_.size() - start_; }

private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool failed_ = false;
    std::string error_;
};

// Decodes exactly one record from the front of bytes: the record and the
// number of bytes it took, or nothing when incomplete; error set when bad.
// unfit_name tells that a name could not be written in code page 1252
// (it is then left empty).
std::optional<CMessage> DecodeRecord(std::span<const uint8_t> bytes, size_t& used, std::string& error,
                                     bool* unfit_name = nullptr);

}  // namespace net
