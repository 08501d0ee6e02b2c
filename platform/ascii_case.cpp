/*
 * Maps a to z to capitals by a plain range test that ignores the locale, and builds the comparison
 * and the string conversion on it.
 */
#include "platform/ascii_case.h"

#include <algorithm>

namespace plat {

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Given both ends, std::equal returns false for texts of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return UpperAsciiChar(x) == UpperAsciiChar(y); });
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAsciiChar(c);
    return out;
}

}  // namespace plat
