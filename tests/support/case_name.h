#pragma once
// The name a parameterised case shows in the test list, made from the words
// that describe it: "both claim a win" becomes "BothClaimAWin".
#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string CaseName(std::string_view words) {
    std::string name;
    bool word_start = true;
    for (const char c : words) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte)) {
            word_start = true;
            continue;
        }
        name += word_start ? static_cast<char>(std::toupper(byte)) : c;
        word_start = false;
    }
    return name;
}

}  // namespace testsupport
