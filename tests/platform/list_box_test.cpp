#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/plain_widgets.h"
#include "platform/gfx/text.h"
#include "platform/ui/headless.h"

namespace plat {
namespace {

// The first column from from_x with a pixel that is not white.
int FirstInkColumn(const Surface& s, int from_x) {
    for (int x = from_x; x < s.Width(); ++x)
        for (int y = 0; y < s.Height(); ++y)
            if ((s.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) return x;
    return -1;
}

TEST(TabStops, ATabMovesToTheFirstStopBeyondThePen) {
    const Font& font = plain::TextFont();
    const int interval = DefaultTabInterval(font);
    ASSERT_GT(interval, 20);
    const std::vector<int> stops = {40, 100};
    struct Case {
        int x;
        std::vector<int> stops;
        int expected;
    } cases[] = {
        {0, {}, interval},
        {interval - 1, {}, interval},
        {interval, {}, 2 * interval},  // a pen on a stop moves on
        {0, stops, 40},
        {40, stops, 100},
        {99, stops, 100},
        {100, stops, 100 + interval},  // past the list: the default interval from the last stop
    };
    for (const Case& c : cases) EXPECT_EQ(NextTabStop(font, c.x, c.stops), c.expected) << c.x;
}

// Rows whose first parts differ in width put what follows the tabs in one
// column, as the game's move list needs.
TEST(TabStops, TextAfterTheTabsLinesUp) {
    const Font& font = plain::TextFont();
    const int interval = DefaultTabInterval(font);
    EXPECT_EQ(MeasureTabbedText(font, "1. e4\t\te5").width, 2 * interval + MeasureText(font, "e5").width);
    EXPECT_EQ(MeasureTabbedText(font, "no tabs").width, MeasureText(font, "no tabs").width);
    std::vector<int> columns;
    for (std::string row : {"1. e4\t\tc5", "2. Nf3\t\tc5", "10. Qxe5+\tc5"}) {
        Surface line({4 * interval, 20}, Rgb(255, 255, 255));
        Canvas canvas(line);
        DrawTabbedText(canvas, {0, 0}, row, font, TextStyle(Rgb(0, 0, 0)));
        columns.push_back(FirstInkColumn(line, interval + interval / 2));
    }
    EXPECT_GE(columns[0], 2 * interval);
    EXPECT_EQ(columns[1], columns[0]);
    EXPECT_EQ(columns[2], columns[0]);
}

// A plain list of 30 rows with room for 10.
class ScrollingList : public ::testing::Test {
protected:
    void Make(int rows, ScrollBarMode mode) {
        const int height = 10 * (plain::TextFont().Metrics().height + 2);
        ASSERT_TRUE(
            list.CreateList({nullptr, {100, 100, 300, 100 + height}, 7, "", kStyleVisible | kStyleDoubleClicks}));
        list.SetScrollBarMode(mode);
        for (int i = 0; i < rows; ++i) list.AddRow("row " + std::to_string(i));
        list.on_activate = [this](int row) { activated.push_back(row); };
        session.RunUntilIdle();
    }
    void ClickAt(Point client) {
        session.Click(list.ClientToDesktop(client));
        session.RunUntilIdle();
    }
    ScrollBarParts Bar() const { return list.ScrollBar().value(); }

    HeadlessSession session{{640, 480}};
    PlainList list;
    std::vector<int> activated;
};

TEST_F(ScrollingList, ArrowsStepTrackPagesAndTheLastPageStaysFull) {
    Make(30, ScrollBarMode::kAlways);
    ASSERT_EQ(list.VisibleRows(), 10);
    const ScrollBarParts bar = Bar();
    EXPECT_TRUE(bar.enabled);
    EXPECT_EQ(bar.bar.Width(), ListBox::kScrollBarWidth);
    EXPECT_EQ(list.RowArea().right, bar.bar.left);
    EXPECT_EQ(bar.thumb.top, bar.track.top);
    EXPECT_EQ(bar.thumb.Height(), bar.track.Height() / 3);  // a third of the rows in view

    struct Step {
        Point at;
        int top;
    };
    const Point below_thumb{bar.track.left + 4, bar.track.bottom - 2};
    const Step steps[] = {
        {{bar.down.left + 4, bar.down.top + 4}, 1},
        {{bar.down.left + 4, bar.down.top + 4}, 2},
        {{bar.up.left + 4, bar.up.top + 4}, 1},
        {below_thumb, 11},
        {below_thumb, 20},  // the last page: rows 20 to 29, not a part page
        {below_thumb, 20},
        {{bar.down.left + 4, bar.down.top + 4}, 20},
    };
    for (const Step& s : steps) {
        ClickAt(s.at);
        EXPECT_EQ(list.TopIndex(), s.top);
    }
    EXPECT_EQ(Bar().thumb.bottom, bar.track.bottom);
    EXPECT_EQ(list.Selection(), kNoRow);  // the bar never selects
    list.SetTopIndex(100);
    EXPECT_EQ(list.TopIndex(), 20);
    // Rows still select beside the bar.
    ClickAt({5, 5});
    EXPECT_EQ(list.Selection(), 20);
}

TEST_F(ScrollingList, TheThumbDragsThroughTheRows) {
    Make(30, ScrollBarMode::kAlways);
    const ScrollBarParts bar = Bar();
    const Point grab = list.ClientToDesktop({bar.thumb.left + 4, bar.thumb.top + 2});
    session.Press(grab);
    session.MoveMouse(grab + Point{0, bar.track.Height() / 2 - bar.thumb.Height() / 2});
    session.RunUntilIdle();
    EXPECT_EQ(list.TopIndex(), 10);
    const Point away = grab + Point{120, 250};  // below and beside the list: held at the end
    session.MoveMouse(away);
    session.RunUntilIdle();
    EXPECT_EQ(list.TopIndex(), 20);
    session.Release(away);
    session.MoveMouse(grab);  // released: no longer dragging
    session.RunUntilIdle();
    EXPECT_EQ(list.TopIndex(), 20);
}

TEST_F(ScrollingList, ABarThatStaysIsDisabledWhileEverythingFits) {
    Make(5, ScrollBarMode::kAlways);
    const ScrollBarParts bar = Bar();
    EXPECT_FALSE(bar.enabled);
    EXPECT_EQ(bar.thumb.Height(), 0);
    ClickAt({bar.down.left + 4, bar.down.top + 4});
    ClickAt({bar.down.left + 4, bar.down.top + 4});  // a double click on the bar activates nothing
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_TRUE(activated.empty());
    // Its arrows are drawn grey, not black.
    const Surface shown = list.ReadPixels(bar.up);
    bool black = false;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) black |= (shown.Row(y)[x] & 0xFFFFFF) == 0;
    EXPECT_FALSE(black);
}

TEST_F(ScrollingList, ABarWhenNeededComesWithTheRowsThatNeedIt) {
    Make(5, ScrollBarMode::kWhenNeeded);
    EXPECT_FALSE(list.ScrollBar().has_value());
    EXPECT_EQ(list.RowArea(), list.ClientRect());
    for (int i = 5; i < 11; ++i) list.AddRow("row " + std::to_string(i));
    ASSERT_TRUE(list.ScrollBar().has_value());
    EXPECT_TRUE(Bar().enabled);
    EXPECT_EQ(list.RowRect(0)->right, Bar().bar.left);
    list.DeleteRow(10);
    EXPECT_FALSE(list.ScrollBar().has_value());
}

}  // namespace
}  // namespace plat
