/*
 * Matches names against patterns in one pass with a single point to return to, after handling the
 * dot entries and the trailing "." form separately.
 */
#include "platform/files/name_matching.h"

#include "platform/ascii_case.h"

namespace plat {
namespace {

// Classic wildcard match with backtracking to the last "*".
bool Wildcard(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || UpperAsciiChar(pattern[p]) == UpperAsciiChar(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // The last "*" takes one more character and matching restarts behind it. With "*.b"
            // and "a.b.b", the first ".b" is given up this way and the second one ends the match.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Compared literally, so patterns such as "*.*" or "?" leave the dot entries out.
    if (name == "." || name == "..") return pattern == "*" || pattern == "*.";
    // A trailing "." asks for names without an extension.
    if (pattern.size() > 1 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.')
        return name.find('.') == std::string_view::npos && Wildcard(name, pattern.substr(0, pattern.size() - 1));
    return Wildcard(name, pattern);
}

}  // namespace plat
