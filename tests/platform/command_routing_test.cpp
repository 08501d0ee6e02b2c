/*
 * Checks the order in which a command id is offered along a chain of targets and where the
 * offering stops. The targets share one log and append their name and the id before they answer,
 * so the log is the exact path a command took. The fixture hangs two views of one document in a
 * frame whose active view is the board; the tests then send commands, click or destroy views, and
 * read the log, the active view and the document's flag.
 */
#include <gtest/gtest.h>

#include "platform/ui/command_routing.h"
#include "platform/ui/headless.h"

namespace plat {
namespace {

using Log = std::vector<std::string>;

// Each link of the chain logs and handles only the ids it owns.
struct Handles {
    std::string name;
    std::vector<int> ids;
    Log* log;
    // Logs before it looks the id up, so a refusal leaves a trace too: 20 offered to the board,
    // which owns 10, appends "board20" and returns false, and the document is asked next.
    bool Take(int id) {
        log->push_back(name + std::to_string(id));
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

struct TestDocument : Document {
    Handles h;
    bool last_view_gone = false;
    bool OnCommand(int id, int, WindowId) override { return h.Take(id); }
    void OnLastViewGone() override { last_view_gone = true; }
};
struct TestView : ViewWindow {
    Handles h;
    bool OnCommand(int id, int, WindowId) override { return h.Take(id); }
};
struct TestFrame : FrameWindow {
    Handles h;
    bool OnCommand(int id, int, WindowId) override { return h.Take(id); }
};
struct TestApp : CommandTarget {
    Handles h;
    bool OnCommand(int id, int, WindowId) override { return h.Take(id); }
};

struct RoutingTest : ::testing::Test {
    HeadlessSession session{{300, 300}};
    // Declared ahead of the targets that point to it, so it is destroyed after them.
    Log log;
    TestDocument doc;
    TestView board, clock;
    TestFrame frame;
    TestApp app;

    void SetUp() override {
        doc.h = {"doc", {20}, &log};
        board.h = {"board", {10}, &log};
        clock.h = {"clock", {11}, &log};
        frame.h = {"frame", {30}, &log};
        app.h = {"app", {40}, &log};
        ASSERT_TRUE(frame.Create({nullptr, {0, 0, 300, 300}}));
        ASSERT_TRUE(board.Create({&frame, {0, 0, 100, 100}}));
        ASSERT_TRUE(clock.Create({&frame, {100, 0, 200, 100}}));
        board.AttachDocument(&doc);
        clock.AttachDocument(&doc);
        frame.SetActiveView(&board);
        frame.SetApplication(&app);
    }
};

TEST_F(RoutingTest, FrameCommandsGoViewDocumentFrameApplication) {
    struct Case {
        int id;
        Log path;
        bool handled;
    } cases[] = {
        {10, {"board10"}, true},
        {20, {"board20", "doc20"}, true},
        {30, {"board30", "doc30", "frame30"}, true},
        {40, {"board40", "doc40", "frame40", "app40"}, true},
        {11, {"board11", "doc11", "frame11", "app11"}, false},  // the clock is not the active view
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(frame.Send(msg::kCommand, CommandParam(c.id)) != 0, c.handled) << c.id;
        EXPECT_EQ(log, c.path);
    }
}

TEST_F(RoutingTest, ViewCommandsGoToTheViewThenItsDocumentOnly) {
    // 30 is the frame's own id, yet a command sent straight to a view never climbs to the frame,
    // so the result is 0.
    EXPECT_EQ(clock.Send(msg::kCommand, CommandParam(30)), 0);
    EXPECT_EQ(log, (Log{"clock30", "doc30"}));
}

TEST_F(RoutingTest, ClicksNeverChangeTheActiveView) {
    // This point lies in the clock, which spans x from 100 to 200, so the click hits the view that
    // is not active.
    session.Click({150, 50});
    session.RunUntilIdle();
    EXPECT_EQ(frame.ActiveView(), &board);
}

TEST_F(RoutingTest, TheLastViewGoingTellsTheDocument) {
    board.Destroy();
    EXPECT_FALSE(doc.last_view_gone);
    EXPECT_EQ(frame.ActiveView(), nullptr);
    // Runs with the board gone and the clock still attached, so the document's list must no longer
    // hold the board.
    doc.UpdateAllViews();
    clock.Destroy();
    EXPECT_TRUE(doc.last_view_gone);
    EXPECT_TRUE(doc.Views().empty());
}

}  // namespace
}  // namespace plat
