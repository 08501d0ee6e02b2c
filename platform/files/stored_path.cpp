/*
 * Converts each backslash before testing for repeats, so a mixed run such as "\/" also becomes one
 * slash.
 */
#include "platform/files/stored_path.h"

namespace plat {

std::string TranslateStoredPath(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (char c : stored) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

}  // namespace plat
