#pragma once
#include <string>
#include <string_view>

namespace plat {

// ASCII case rules for resource names and file names; bytes above 0x7F are
// compared as they are.
char UpperAsciiChar(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view text);

}  // namespace plat
