/*
 * Checks how a dialog's text script becomes data, in two stages. ReadLayoutHeader takes the face
 * name and position, and ReadLayoutLines splits the remainder into keyword lines. Static and image
 * lines arrive with their fields already read; other controls arrive as raw text, which a parser
 * such as ParseButtonLine or ParseEditLine then reads. A line with missing or malformed fields
 * gives no result instead of a partly filled one. The scroller is a nested block with its own
 * buttons, pictures and list of items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/layout/control_lines.h"
#include "toolkit/layout/layout_script.h"

namespace tk {
namespace {

struct Expected {
    LayoutKeyword keyword;
    std::string rest_or_name;  // rest for rest-of-line keywords, name for image and static
};

// Reduces each line to its keyword and one telling text so that a table row can hold a whole
// expected script. Rectangles and colours are left to the tests further down.
std::vector<Expected> Summary(const std::vector<LayoutLine>& lines) {
    std::vector<Expected> out;
    for (const LayoutLine& l : lines)
        out.push_back(
            {l.keyword, l.keyword == LayoutKeyword::Image || l.keyword == LayoutKeyword::Static ? l.name : l.rest});
    return out;
}

// Comparing vectors of Expected with EXPECT_EQ needs this operator. Together with PrintTo it has
// to stay in the namespace of Expected, where argument-dependent lookup finds both.
bool operator==(const Expected& a, const Expected& b) {
    return a.keyword == b.keyword && a.rest_or_name == b.rest_or_name;
}
void PrintTo(const Expected& e, std::ostream* os) { *os << int(e.keyword) << ":'" << e.rest_or_name << "'"; }

TEST(LayoutScript, ControlLinesTable) {
    using K = LayoutKeyword;
    struct Case {
        const char* what;
        std::string script;
        std::vector<Expected> want;
    };
    // Keywords are case-sensitive, so an upper-case JBUT line counts as a comment. Exactly one
    // separator character is taken after a keyword. Two blanks therefore leave one at the start of
    // the rest, and a keyword alone on its line loses the carriage return and keeps the line feed
    // before the next line's text. A keyword with nothing at all after it gives no line.
    const Case cases[] = {
        {"static line", "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n", {{K::Static, "msg"}}},
        {"last line without line break",
         "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0",
         {{K::Static, "msg"}}},
        {"image last with line break",
         "face s 0 0\r\njbut OK 2001 1 2\r\nimage pic 4 5\r\n",
         {{K::PictureButton, "OK 2001 1 2"}, {K::Image, "pic"}}},
        {"image last without line break",
         "face s 0 0\r\njbut OK 2001 1 2\r\nimage pic 4 5",
         {{K::PictureButton, "OK 2001 1 2"}, {K::Image, "pic"}}},
        {"keyword alone takes the next line",
         "face f 0 0\r\njbut\r\nOK 2001 1 2\r\nimage p 1 1\r\n",
         {{K::PictureButton, "\nOK 2001 1 2"}, {K::Image, "p"}}},
        {"comment line with fields", "face f 0 0\r\nJBUT OK 2001 1 2\r\nimage p 1 1\r\n", {{K::Image, "p"}}},
        {"one-word comment keeps the next line", "face f 0 0\r\nnote\r\nimage p 1 1\r\n", {{K::Image, "p"}}},
        {"extra blanks after the separator",
         "face f 0 0\r\njbut  radio ERE 2008 372 262\r\n",
         {{K::PictureButton, " radio ERE 2008 372 262"}}},
        {"every rest-of-line keyword",
         "face f 0 0\r\nbut a\r\njbutd b\r\ntext c\r\nedit d\r\nview e\r\nlistbox f\r\nprogress g\r\n",
         {{K::BitmapButton, "a"},
          {K::PictureButton3, "b"},
          {K::BitmapText, "c"},
          {K::Edit, "d"},
          {K::View, "e"},
          {K::ListBox, "f"},
          {K::Progress, "g"}}},
        {"scroller block",
         "face f 0 0\r\nscroll{\r\nbut left 300 1 2\r\n}\r\nimage p 1 1\r\n",
         {{K::Scroller, "but left 300 1 2\r\n"}, {K::Image, "p"}}},
        {"malformed image is skipped", "face f 0 0\r\nimage p x 1\r\nstatic s 1 2 3 4 5 6 7\r\n", {{K::Static, "s"}}},
        {"keyword at the very end", "face f 0 0\r\njbut", {}},
        {"header only", "face f 0 0", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Summary(ReadLayoutLines(c.script)), c.want) << c.what;
}

TEST(LayoutScript, StaticAndImageFields) {
    const auto lines =
        ReadLayoutLines("face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\nimage logo 289 65\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rect, (Rect{35, 3, 342, 10}));
    // Red is in the low byte: 45 is 0x2D, 255 is 0xFF in the middle byte, and blue is 0.
    EXPECT_EQ(lines[0].colour, 0x00FF2Du);
    EXPECT_EQ(lines[1].rect.left, 289);
    EXPECT_EQ(lines[1].rect.top, 65);
}

TEST(LayoutScript, HeaderNamesFaceAndPosition) {
    const auto header = ReadLayoutHeader("face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->face, "message");
    EXPECT_EQ(header->position, (Point{236, 178}));
    // A face name without a position is not enough for a header.
    EXPECT_FALSE(ReadLayoutHeader("face"));
    EXPECT_FALSE(ReadLayoutHeader(""));
}

TEST(LayoutScript, ColoursTakeTheLowByte) {
    EXPECT_EQ(ColourRef(45, 255, 0), 0x00FF2Du);
    // 257 keeps its low byte, 1, and -1 becomes 255, so out-of-range numbers wrap around and are
    // not clamped.
    EXPECT_EQ(ColourRef(256 + 1, 2, 3), 0x030201u);
    EXPECT_EQ(ColourRef(-1, 0, 0), 0x0000FFu);
}

TEST(ControlLines, ButtonLines) {
    struct Case {
        const char* rest;
        ButtonSource source;
        bool ok;
        const char* modifier;
        int state;
        const char* name;
        int id;
    };
    // The words before the id are optional modifiers followed by the name. A check or radio button
    // starts with state 0 and a plain one with -1. In "check left NAME" the later word is kept as
    // the modifier, while the state still shows that it is a check button. In "left 300 1 2" the
    // word stands directly before the id and is therefore the name.
    const Case cases[] = {
        {"check left NAME 2001 5 6", ButtonSource::Pictures, true, "left", 0, "NAME", 2001},
        {" radio ERE 2008 372 262", ButtonSource::Pictures, true, "radio", 0, "ERE", 2008},
        {"type NEXT 2003 1 2", ButtonSource::Pictures, true, "type", -1, "NEXT", 2003},
        {"OK 2001 1 2\r", ButtonSource::Pictures, true, "", -1, "OK", 2001},
        {"radio NAME 300 1 2", ButtonSource::Bitmaps, true, "radio", 0, "NAME", 300},
        {"left 300 1 2", ButtonSource::Bitmaps, true, "", -1, "left", 300},
        {"NAME 2001 1", ButtonSource::Pictures, false, "", 0, "", 0},
        {"NAME x 1 2", ButtonSource::Pictures, false, "", 0, "", 0},
        {"check", ButtonSource::Pictures, false, "", 0, "", 0},
        {"", ButtonSource::Bitmaps, false, "", 0, "", 0},
    };
    for (const Case& c : cases) {
        const auto line = ParseButtonLine(c.rest, c.source);
        // Checked before any field is read. For the refused rows the loop moves on, so the
        // expected values in those rows are fillers that are never compared.
        ASSERT_EQ(line.has_value(), c.ok) << c.rest;
        if (!line) continue;
        EXPECT_EQ(line->modifier, c.modifier) << c.rest;
        EXPECT_EQ(line->state, c.state) << c.rest;
        EXPECT_EQ(line->name, c.name) << c.rest;
        EXPECT_EQ(line->id, c.id) << c.rest;
    }
    EXPECT_EQ(ParseButtonLine("OK 2001 372 262", ButtonSource::Pictures)->position, (Point{372, 262}));
}

TEST(ControlLines, EditLine) {
    // The fields are name, read-only flag, id, four numbers for the rectangle and three each for
    // the text and background colours. The colours use the low byte: -1 and 256 become 255 and 0,
    // giving pure red. The trailing carriage return must not disturb the last number.
    const auto line = ParseEditLine("PASS1 1 2005 10 20 110 38 -1 256 0 255 255 255\r");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "PASS1");
    EXPECT_TRUE(line->read_only);
    EXPECT_EQ(line->id, 2005);
    EXPECT_EQ(line->rect, (Rect{10, 20, 110, 38}));
    EXPECT_EQ(line->text_colour, 0x0000FFu);
    EXPECT_EQ(line->back_colour, 0xFFFFFFu);
    // One number short in the background colour, so the whole line is refused.
    EXPECT_FALSE(ParseEditLine("PASS1 0 2005 10 20 110 38 0 0 0 255 255"));
}

TEST(ControlLines, ListBoxLineFromTheServerList) {
    // Four numbers for the list, four colours of three numbers each, the thumb's picture name and
    // four numbers for the bar. The refused line below has a single colour, so a name turns up
    // where a number is due.
    const auto line =
        ParseListBoxLine("22 65 222 197 5 13 75 180 181 52 153 136 127 186 31 57 SCROLL_BAR 228 65 246 199");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rect, (Rect{22, 65, 222, 197}));
    EXPECT_EQ(line->back_colour, ColourRef(5, 13, 75));
    EXPECT_EQ(line->text_colour, ColourRef(180, 181, 52));
    EXPECT_EQ(line->flag_colour, ColourRef(153, 136, 127));
    EXPECT_EQ(line->select_colour, ColourRef(186, 31, 57));
    EXPECT_EQ(line->thumb, "SCROLL_BAR");
    EXPECT_EQ(line->bar_rect, (Rect{228, 65, 246, 199}));
    EXPECT_FALSE(ParseListBoxLine("22 65 222 197 5 13 75 SCROLL_BAR 228 65 246 199"));
}

TEST(ControlLines, BitmapTextAndProgressLines) {
    const auto text = ParseBitmapTextLine("clock 10 20 100 90 digits 0123456789: 9 16");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->image, "digits");
    EXPECT_EQ(text->charset, "0123456789:");
    EXPECT_EQ(text->cell_height, 16);
    // The charset is present but the two cell sizes after it are missing, and no default takes
    // their place.
    EXPECT_FALSE(ParseBitmapTextLine("clock 10 20 100 90 digits 0123"));
    const auto progress = ParseProgressLine("LOADING 2040 5 6");
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->id, 2040);
    EXPECT_EQ(progress->position, (Point{5, 6}));
    EXPECT_FALSE(ParseProgressLine("LOADING"));
}

TEST(ControlLines, ScrollerBlock) {
    // Lines ahead of scrollsize describe controls, and lines after it are items. An image here is
    // given by number and lands in views, while the line "rubbish" leaves no trace.
    const auto block = ParseScrollerBlock(
        "\r\nbut left 300 1 2\r\njbut right R 2002 3 4\r\nimage 500 10 20\r\nrubbish\r\n"
        "scrollsize 5\r\n  A one\r\nA two\r\nB\r\n");
    ASSERT_EQ(block.buttons.size(), 2u);
    EXPECT_EQ(block.buttons[0].source, ButtonSource::Bitmaps);
    // The block keeps button lines as raw text with their source; they go through ParseButtonLine
    // in a second step, with the same rules as buttons outside a scroller.
    EXPECT_EQ(ParseButtonLine(block.buttons[0].rest, ButtonSource::Bitmaps)->name, "left");
    EXPECT_EQ(ParseButtonLine(block.buttons[1].rest, ButtonSource::Pictures)->modifier, "right");
    ASSERT_EQ(block.views.size(), 1u);
    EXPECT_EQ(block.views[0].resource_id, 500);
    EXPECT_EQ(block.views[0].position, (Point{10, 20}));
    // five announced, three present; trailing CR removed, leading blanks skipped
    EXPECT_EQ(block.items, (std::vector<std::string>{"A one", "A two", "B"}));
    // The group is the item's first word, so "A one" and "A two" belong together. An item of one
    // word is its own group.
    EXPECT_EQ(ItemGroup("A one"), "A");
    EXPECT_EQ(ItemGroup("B"), "B");
}

}  // namespace
}  // namespace tk
