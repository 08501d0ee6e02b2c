#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "server/record.h"

namespace server {

// Caps on what one record may claim. A length past a cap is a protocol
// error as soon as its field has arrived, so a peer cannot make the reader
// wait for (or allocate) a huge record.
struct RecordLimits {
    uint32_t max_text_bytes = 256;  // a name, after conversion from UTF-16
    uint32_t max_payload_bytes = 4096;
};

enum class ParseStatus { kComplete, kIncomplete, kMalformed };

struct ParseResult {
    ParseStatus status = ParseStatus::kIncomplete;
    size_t consumed = 0;     // bytes of the record when complete
    const char* error = "";  // why, when malformed
};

// Reads one record from the front of `bytes`. Incomplete when the bytes end
// inside the record (nothing is consumed); malformed when a length breaks a
// cap or a text form is invalid.
ParseResult ParseRecord(std::span<const uint8_t> bytes, const RecordLimits& limits, Record& out);

// The wire image of a record (texts always in the 8-bit forms).
std::vector<uint8_t> EncodeRecord(const Record& record);
// Appends the wire image to `out`.
void AppendRecord(const Record& record, std::string& out);
// Appends the wire image up to the payload, its length field saying
// `payload_bytes` (the record's own payload is not read): a payload that many
// records carry is then encoded once.
void AppendRecordHead(const Record& record, size_t payload_bytes, std::string& out);

}  // namespace server
