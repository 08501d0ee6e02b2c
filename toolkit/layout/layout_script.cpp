/*
 * Splits a dialog script into a header and a list of control lines. ReadLayoutLines skips the
 * first line, then reads a keyword and its separator and picks a branch: most keywords keep their
 * raw text for a later parser, while image and static are decoded at once. All branches share one
 * stream, so each must leave it where the next keyword can be found.
 */
#include "toolkit/layout/layout_script.h"

#include <array>
#include <utility>

#include "toolkit/layout/script_stream.h"

namespace tk {
namespace {

constexpr std::array<std::pair<std::string_view, LayoutKeyword>, 8> kRestOfLine{{
    {"but", LayoutKeyword::BitmapButton},
    {"jbut", LayoutKeyword::PictureButton},
    {"jbutd", LayoutKeyword::PictureButton3},
    {"text", LayoutKeyword::BitmapText},
    {"edit", LayoutKeyword::Edit},
    {"view", LayoutKeyword::View},
    {"listbox", LayoutKeyword::ListBox},
    {"progress", LayoutKeyword::Progress},
}};

std::optional<LayoutKeyword> RestOfLineKeyword(const std::string& word) {
    for (const auto& [text, keyword] : kRestOfLine)
        if (word == text) return keyword;
    return std::nullopt;
}

// After a malformed image or static line: continue with the next line.
void SkipLineFrom(ScriptStream& s, std::size_t start) {
    // The failed read may have run into the next line, because number reads skip line ends. After
    // "image LOGO" with no numbers, the stream stands at the following line's keyword; going back
    // to start keeps that line from being lost.
    s.Seek(start);
    s.ReadUntil('\r');
    const std::size_t after = s.position();
    if (s.Get() != '\n') s.Seek(after);
}

std::optional<LayoutLine> ReadImage(ScriptStream& s) {
    LayoutLine line{LayoutKeyword::Image, {}, {}, {}, 0};
    if (!s.ReadWord(line.name) || !s.ReadInt(line.rect.left) || !s.ReadInt(line.rect.top)) return std::nullopt;
    return line;
}

std::optional<LayoutLine> ReadStatic(ScriptStream& s) {
    LayoutLine line{LayoutKeyword::Static, {}, {}, {}, 0};
    int r = 0, g = 0, b = 0;
    if (!s.ReadWord(line.name) || !s.ReadInt(line.rect.left) || !s.ReadInt(line.rect.top) ||
        !s.ReadInt(line.rect.right) || !s.ReadInt(line.rect.bottom) || !s.ReadInt(r) || !s.ReadInt(g) || !s.ReadInt(b))
        return std::nullopt;
    line.colour = ColourRef(r, g, b);
    return line;
}

}  // namespace

uint32_t ColourRef(int red, int green, int blue) {
    // Masking before the shift keeps components apart: 255, 128, 0 gives 0x0080FF, and -1 counts
    // as 255.
    return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
           static_cast<uint32_t>(blue & 0xFF) << 16;
}

std::optional<LayoutHeader> ReadLayoutHeader(std::string_view script) {
    ScriptStream s(script);
    std::string word;
    LayoutHeader header;
    if (!s.ReadWord(word) || !s.ReadWord(header.face)) return std::nullopt;
    // One bad coordinate resets both, so a half-read position is not returned.
    if (!s.ReadInt(header.position.x) || !s.ReadInt(header.position.y)) header.position = Point{};
    return header;
}

std::vector<LayoutLine> ReadLayoutLines(std::string_view script) {
    std::vector<LayoutLine> lines;
    ScriptStream s(script);
    // Lines are expected to end in CR LF. Without any CR this consumes the whole script and the
    // result is empty.
    s.ReadUntil('\r');
    s.Get();
    std::string word;
    while (s.ReadWord(word)) {
        const std::optional<char> separator = s.Get();
        if (!separator) break;  // a keyword at the very end has no fields
        if (word == "scroll{") {
            // The separator was the CR after the brace, so this takes its LF; the two reads after
            // the block take the line end behind the closing brace.
            s.Get();
            LayoutLine line{LayoutKeyword::Scroller, s.ReadUntil('}'), {}, {}, 0};
            s.Get();
            s.Get();
            lines.push_back(std::move(line));
        } else if (const auto keyword = RestOfLineKeyword(word)) {
            LayoutLine line{*keyword, s.ReadUntil('\r'), {}, {}, 0};
            // For the other keywords the LF stays in the stream, where the next ReadWord skips it
            // as whitespace.
            if (*keyword == LayoutKeyword::BitmapButton || *keyword == LayoutKeyword::PictureButton ||
                *keyword == LayoutKeyword::PictureButton3)
                s.Get();
            lines.push_back(std::move(line));
        } else if (word == "image" || word == "static") {
            const std::size_t start = s.position();
            auto line = word == "image" ? ReadImage(s) : ReadStatic(s);
            if (!line) {
                SkipLineFrom(s, start);
                continue;
            }
            s.Get();
            s.Get();
            lines.push_back(std::move(*line));
        } else if (*separator == '\r') {
            // A one-word comment line: its separator was its own line end.
            const std::size_t after = s.position();
            // Only an LF belongs to the line end; any other character is put back because it may
            // start the next keyword.
            if (s.Get() != '\n') s.Seek(after);
        } else if (*separator != '\n') {
            // An unknown word followed by something on its line makes the rest of that line a
            // comment. After an LF separator the line is already over, so nothing is skipped.
            s.ReadUntil('\r');
            s.Get();
        }
    }
    return lines;
}

}  // namespace tk
