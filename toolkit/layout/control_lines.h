#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

// Readers of the text that a layout line hands to each control. A line
// whose words or numbers are missing or malformed gives nullopt, and the
// control is not created.
namespace tk {

enum class ButtonSource { Pictures, Bitmaps };

struct ButtonLine {
    std::string modifier;  // "", "check", "radio", "left", "right" or "type"
    int state = -1;        // -1 push button, 0 check box or radio button
    std::string name;
    int id = 0;
    Point position;
};
// [check|radio] [left|right|type] NAME id x y; bitmap buttons have no role words.
std::optional<ButtonLine> ParseButtonLine(std::string_view rest, ButtonSource source);

struct EditLine {
    std::string name;
    bool read_only = false;
    bool masked = false;  // read-only flag 2: a password field
    int id = 0;
    Rect rect;
    uint32_t text_colour = 0;
    uint32_t back_colour = 0;
};
// NAME readonly id x1 y1 x2 y2 R G B (text) R G B (background)
std::optional<EditLine> ParseEditLine(std::string_view rest);

struct ListBoxLine {
    Rect rect;
    uint32_t back_colour = 0;
    uint32_t text_colour = 0;
    uint32_t flag_colour = 0;
    uint32_t select_colour = 0;
    std::string thumb;
    Rect bar_rect;
};
// x1 y1 x2 y2, R G B background, text, flagged text, selection, THUMB sx1 sy1 sx2 sy2
std::optional<ListBoxLine> ParseListBoxLine(std::string_view rest);

struct BitmapTextLine {
    std::string name;
    Rect rect;  // as written; the window is one cell high whatever y2 says
    std::string image;
    std::string charset;
    int cell_width = 0;
    int cell_height = 0;
};
// NAME x1 y1 x2 y2 IMAGE CHARSET cell-width cell-height
std::optional<BitmapTextLine> ParseBitmapTextLine(std::string_view rest);

struct ProgressLine {
    std::string name;
    int id = 0;
    Point position;
};
// NAME id x y
std::optional<ProgressLine> ParseProgressLine(std::string_view rest);

struct ScrollerBlock {
    struct Button {
        ButtonSource source;
        std::string rest;
    };
    struct View {
        int resource_id;
        Point position;
    };
    std::vector<Button> buttons;
    std::vector<View> views;
    std::vector<std::string> items;  // only the lines actually present
};
// but/jbut REST, image id x y, scrollsize n + n lines; other words are skipped.
ScrollerBlock ParseScrollerBlock(std::string_view block);

// An item's group: its text up to the first blank.
std::string_view ItemGroup(std::string_view item);

}  // namespace tk
