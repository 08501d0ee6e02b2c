/*
 * Turns the text after a layout keyword into a filled structure for one kind of control. Each
 * parser runs its own ScriptStream over the text and reads the fields in fixed order, so one
 * missing field fails the whole line. The scroller parser is more lenient: it walks a block of
 * several lines and returns whatever it gathered before stopping.
 */
#include "toolkit/layout/control_lines.h"

#include "toolkit/layout/layout_script.h"
#include "toolkit/layout/script_stream.h"

namespace tk {
namespace {

// The output is written only after all three components were read, so a failure leaves it
// unchanged.
bool ReadColour(ScriptStream& s, uint32_t& out) {
    int r = 0, g = 0, b = 0;
    if (!s.ReadInt(r) || !s.ReadInt(g) || !s.ReadInt(b)) return false;
    out = ColourRef(r, g, b);
    return true;
}

bool ReadRect(ScriptStream& s, Rect& out) {
    return s.ReadInt(out.left) && s.ReadInt(out.top) && s.ReadInt(out.right) && s.ReadInt(out.bottom);
}

}  // namespace

std::optional<ButtonLine> ParseButtonLine(std::string_view rest, ButtonSource source) {
    ScriptStream s(rest);
    ButtonLine line;
    std::string word;
    if (!s.ReadWord(word)) return std::nullopt;
    if (word == "check" || word == "radio") {
        line.modifier = word;
        line.state = 0;
        if (!s.ReadWord(word)) return std::nullopt;
    }
    // A role word replaces check or radio in modifier, but state stays 0: "radio left OK 5 10 20"
    // ends with modifier "left", state 0 and name "OK". For bitmap buttons "left" would itself be
    // the name.
    if (source == ButtonSource::Pictures && (word == "left" || word == "right" || word == "type")) {
        line.modifier = word;
        if (!s.ReadWord(word)) return std::nullopt;
    }
    line.name = word;
    if (!s.ReadInt(line.id) || !s.ReadInt(line.position.x) || !s.ReadInt(line.position.y)) return std::nullopt;
    return line;
}

std::optional<EditLine> ParseEditLine(std::string_view rest) {
    ScriptStream s(rest);
    EditLine line;
    int read_only = 0;
    if (!s.ReadWord(line.name) || !s.ReadInt(read_only) || !s.ReadInt(line.id) || !ReadRect(s, line.rect) ||
        !ReadColour(s, line.text_colour) || !ReadColour(s, line.back_colour))
        return std::nullopt;
    // The flag has three outcomes: 0 is editable, 2 is masked and not read-only, and every other
    // number is read-only.
    line.masked = read_only == 2;
    line.read_only = read_only != 0 && !line.masked;
    return line;
}

std::optional<ListBoxLine> ParseListBoxLine(std::string_view rest) {
    ScriptStream s(rest);
    ListBoxLine line;
    // Background comes before text colour here, the reverse of an edit line.
    if (!ReadRect(s, line.rect) || !ReadColour(s, line.back_colour) || !ReadColour(s, line.text_colour) ||
        !ReadColour(s, line.flag_colour) || !ReadColour(s, line.select_colour) || !s.ReadWord(line.thumb) ||
        !ReadRect(s, line.bar_rect))
        return std::nullopt;
    return line;
}

std::optional<BitmapTextLine> ParseBitmapTextLine(std::string_view rest) {
    ScriptStream s(rest);
    BitmapTextLine line;
    if (!s.ReadWord(line.name) || !ReadRect(s, line.rect) || !s.ReadWord(line.image) || !s.ReadWord(line.charset) ||
        !s.ReadInt(line.cell_width) || !s.ReadInt(line.cell_height))
        return std::nullopt;
    return line;
}

std::optional<ProgressLine> ParseProgressLine(std::string_view rest) {
    ScriptStream s(rest);
    ProgressLine line;
    if (!s.ReadWord(line.name) || !s.ReadInt(line.id) || !s.ReadInt(line.position.x) || !s.ReadInt(line.position.y))
        return std::nullopt;
    return line;
}

ScrollerBlock ParseScrollerBlock(std::string_view block) {
    ScrollerBlock out;
    ScriptStream s(block);
    std::string word;
    while (s.ReadWord(word)) {
        if (word == "but" || word == "jbut") {
            // A CR before the line feed stays in the text; it does no harm to ParseButtonLine,
            // whose stream treats it as whitespace.
            out.buttons.push_back({word == "but" ? ButtonSource::Bitmaps : ButtonSource::Pictures, s.ReadUntil('\n')});
        } else if (word == "image") {
            ScrollerBlock::View view{};
            if (!s.ReadInt(view.resource_id) || !s.ReadInt(view.position.x) || !s.ReadInt(view.position.y)) break;
            out.views.push_back(view);
        } else if (word == "scrollsize") {
            int count = 0;
            if (!s.ReadInt(count)) break;
            // The declared count is only an upper limit, since the loop also stops at the end of
            // the block; zero or a negative count adds nothing.
            for (int i = 0; i < count; ++i) {
                // Leading whitespace goes first, so blank lines are passed over and do not use up
                // the count.
                s.SkipSpace();
                if (s.AtEnd()) break;
                std::string item = s.ReadUntil('\n');
                if (!item.empty() && item.back() == '\r') item.pop_back();
                out.items.push_back(std::move(item));
            }
        }
    }
    return out;
}

// Without a blank, find gives npos and substr returns the whole item.
std::string_view ItemGroup(std::string_view item) { return item.substr(0, item.find(' ')); }

}  // namespace tk
