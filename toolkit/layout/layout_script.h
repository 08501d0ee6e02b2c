#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

namespace tk {

// A colour reference: red in the lowest byte, then green, then blue; each
// component is taken modulo 256 (negative ones too, as their low byte).
uint32_t ColourRef(int red, int green, int blue);

// First line of a dialog script: WORD FACE x y.
struct LayoutHeader {
    std::string face;
    Point position;
};
std::optional<LayoutHeader> ReadLayoutHeader(std::string_view script);

enum class LayoutKeyword {
    Scroller,        // scroll{
    BitmapButton,    // but
    PictureButton,   // jbut
    PictureButton3,  // jbutd
    BitmapText,      // text
    Edit,            // edit
    Image,           // image
    View,            // view
    ListBox,         // listbox
    Progress,        // progress
    Static,          // static
};

// One control line. `rest` holds the text handed to the control's own
// reader (the block of a scroller); image and static lines are read here.
struct LayoutLine {
    LayoutKeyword keyword;
    std::string rest;
    std::string name;     // image, static
    Rect rect;            // static: x1 y1 x2 y2; image: left, top only
    uint32_t colour = 0;  // static
};

// Reads the control lines that follow the first line, consuming characters
// exactly as the script format defines (one separator after a keyword, the
// LF after button lines, two characters after image and static lines).
std::vector<LayoutLine> ReadLayoutLines(std::string_view script);

}  // namespace tk
