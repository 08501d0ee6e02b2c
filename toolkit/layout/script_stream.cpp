/*
 * Moves one position through a text view and extracts words, integers and single characters. Reads
 * report failure through their result and leave the output argument unchanged, so callers can
 * chain them with short-circuit tests.
 */
#include "toolkit/layout/script_stream.h"

#include <charconv>

namespace tk {

void ScriptStream::SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

bool ScriptStream::ReadWord(std::string& out) {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    if (pos_ == start) return false;
    out.assign(text_.substr(start, pos_ - start));
    return true;
}

bool ScriptStream::ReadInt(int& out) {
    SkipSpace();
    std::size_t end = pos_;
    if (end < text_.size() && (text_[end] == '-' || text_[end] == '+')) ++end;
    const std::size_t digits = end;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
    // A sign without digits is no number; the position then stays on the sign.
    if (end == digits) return false;
    // from_chars accepts a minus but not a plus, so "+12" is converted from the 1.
    const std::size_t from = text_[pos_] == '+' ? pos_ + 1 : pos_;
    int value = 0;
    const auto result = std::from_chars(text_.data() + from, text_.data() + end, value);
    // A value too large for int fails here, before the position moves, so its digits can still be
    // read as a word.
    if (result.ec != std::errc()) return false;
    out = value;
    pos_ = end;
    return true;
}

bool ScriptStream::ReadChar(char& out) {
    SkipSpace();
    if (AtEnd()) return false;
    out = text_[pos_++];
    return true;
}

std::optional<char> ScriptStream::Get() {
    if (AtEnd()) return std::nullopt;
    return text_[pos_++];
}

std::string ScriptStream::ReadUntil(char delim) {
    const std::size_t start = pos_;
    const std::size_t found = text_.find(delim, pos_);
    // Without the delimiter, everything left is returned and the stream is at its end.
    if (found == std::string_view::npos) {
        pos_ = text_.size();
        return std::string(text_.substr(start));
    }
    pos_ = found + 1;
    return std::string(text_.substr(start, found - start));
}

}  // namespace tk
