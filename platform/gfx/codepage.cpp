/*
 * Converts single characters both ways between code page 1252 bytes and Unicode code points, and
 * whole UTF-8 strings to code page bytes, with kHigh as the one table for the range where the two
 * numberings differ.
 */
#include "platform/gfx/codepage.h"

namespace plat {

namespace {

// 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80] ? kHigh[byte - 0x80] : U'?';
    return byte;
}

int ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
    return -1;
}

std::string Utf8ToCodePage(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A stray continuation byte, an invalid lead byte or a sequence cut off by the end of the
        // text costs one byte, and reading resumes at the next.
        if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2, E2 & 0x0F gives 2
        // and the loop builds 0x20AC, which ByteOf turns into 0x80.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // After a bad continuation byte only the lead is skipped, so a character that starts at
        // that byte is still read.
        i += valid ? extra + 1 : 1;
        if (!valid) continue;
        if (int byte = ByteOf(cp); byte >= 0) out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace plat
