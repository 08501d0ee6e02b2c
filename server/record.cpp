/*
 * Builds records and reads their text back, with a zero byte marking where the text in a payload
 * ends.
 */
#include "server/record.h"

#include <algorithm>

namespace server {

Record TextRecord(Kind k, std::string from, std::string to, std::string_view text) {
    Record r = PlainRecord(k, std::move(from), std::move(to));
    r.payload.assign(text.begin(), text.end());
    r.payload.push_back(0);
    return r;
}

Record PlainRecord(Kind k, std::string from, std::string to) {
    Record r;
    r.kind = static_cast<int32_t>(k);
    r.from = std::move(from);
    r.to = std::move(to);
    return r;
}

// Without a zero byte the whole payload is the text; bytes after the first zero are ignored.
std::string PayloadText(const Record& record) {
    auto end = std::find(record.payload.begin(), record.payload.end(), uint8_t{0});
    return std::string(record.payload.begin(), end);
}

}  // namespace server
