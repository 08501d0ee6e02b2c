#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Text in the program is 8-bit, in code page 1252 (Latin-1 plus the
// typographic characters at 0x80..0x9F).
char32_t CodePointOf(unsigned char byte);
// The byte for a code point, or -1 when code page 1252 has none.
int ByteOf(char32_t code_point);
// UTF-8 (from the keyboard) to code page 1252; unmappable characters dropped.
std::string Utf8ToCodePage(std::string_view utf8);

}  // namespace plat
