#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// Reads layout and font scripts the way stream extraction does: words end
// at whitespace, numbers are decimal, and single characters can be taken
// one at a time. A failed read leaves the position where the failure was.
class ScriptStream {
public:
    explicit ScriptStream(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }
    void Seek(std::size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

    // Skips whitespace, then takes characters up to the next whitespace.
    bool ReadWord(std::string& out);
    // Skips whitespace, then an optionally signed decimal integer.
    bool ReadInt(int& out);
    // Skips whitespace, then one character.
    bool ReadChar(char& out);
    // Takes exactly one character, whitespace included.
    std::optional<char> Get();
    // Takes characters up to delim; delim is consumed but not returned.
    std::string ReadUntil(char delim);
    void SkipSpace();

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace tk
