/*
 * Runs message boxes on a 640 by 480 headless screen and checks their answers, title, layout and
 * effect on other windows. Showing a box blocks until it is answered, so the input must be
 * arranged beforehand, either scheduled on the backend at set times or sent by another window's
 * timer. Box objects that are never shown give the button positions and sizes to compare with.
 */
#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/window_system.h"
#include "recording_window.h"
#include "screen_probe.h"

namespace plat {
namespace {

using Kind = InputEvent::Kind;

struct MessageBoxTest : ::testing::Test {
    HeadlessSession session{{640, 480}};

    // Takes a delay from now and adds the current time, since the backend is given absolute times.
    // The type is written plat::Key because this method hides the plain name inside the fixture.
    void Key(int64_t at, plat::Key key, int character = -1) {
        session.Backend().Schedule(session.Now() + at, {Kind::KeyDown, {}, key, 0, character});
    }
    // Where button i of a box with this text lands on the desktop.
    Point ButtonCentre(std::string_view text, std::string_view caption, MessageBoxButtons b, size_t i) {
        MessageBoxWindow probe(text, caption, b);
        Size size = probe.PreferredSize();
        // Must agree with the session's screen size and the box's own centring: a box 200 wide
        // starts at x = 220, so a button from 20 to 90 in it has its centre at 275.
        Point at{(640 - size.width) / 2, (480 - size.height) / 2};
        Rect r = probe.ButtonRect(i);
        return at + Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

// A lone Ok button also answers Escape. In the last case two steps left from Yes must end on Yes
// again, whether the choice wraps round or stops at the first button.
TEST_F(MessageBoxTest, KeysPickTheButtonsWithoutAnyOtherWindow) {
    struct Case {
        MessageBoxButtons buttons;
        std::vector<plat::Key> keys;
        MessageBoxResult expected;
    } cases[] = {
        {MessageBoxButtons::Ok, {plat::Key::Enter}, MessageBoxResult::Ok},
        {MessageBoxButtons::Ok, {plat::Key::Escape}, MessageBoxResult::Ok},
        {MessageBoxButtons::OkCancel, {plat::Key::Escape}, MessageBoxResult::Cancel},
        {MessageBoxButtons::OkCancel, {plat::Key::Enter}, MessageBoxResult::Ok},
        {MessageBoxButtons::YesNo, {plat::Key::Right, plat::Key::Enter}, MessageBoxResult::No},
        {MessageBoxButtons::YesNo, {plat::Key::Left, plat::Key::Left, plat::Key::Enter}, MessageBoxResult::Yes},
    };
    for (const Case& c : cases) {
        int64_t at = 10;
        // The time grows before it is used, so the keys come 20, 30 and 40 ms from now, one after
        // the other. Counting from now matters, as earlier cases have already moved the clock.
        for (plat::Key k : c.keys) Key(at += 10, k);
        EXPECT_EQ(ShowMessageBox("Server test", "", c.buttons), c.expected);
        EXPECT_TRUE(TopLevelWindows().empty());
    }
}

TEST_F(MessageBoxTest, AClickOnAButtonAnswersAndDraggingOffCancelsThePress) {
    const char* text = "Interrupt Connection?";
    Point yes = ButtonCentre(text, "", MessageBoxButtons::YesNo, 0);
    Point no = ButtonCentre(text, "", MessageBoxButtons::YesNo, 1);
    auto& b = session.Backend();
    b.Schedule(10, {Kind::MouseMove, yes});
    b.Schedule(11, {Kind::ButtonDown, yes});
    // Leaves the button while it is held. If the release that follows counted as a click, the box
    // would close with Yes and the later press on No would never be needed.
    b.Schedule(12, {Kind::MouseMove, {yes.x, yes.y - 60}});
    b.Schedule(13, {Kind::ButtonUp, {yes.x, yes.y - 60}});  // released away: nothing
    b.Schedule(20, {Kind::MouseMove, no});
    b.Schedule(21, {Kind::ButtonDown, no});
    b.Schedule(22, {Kind::ButtonUp, no});
    EXPECT_EQ(ShowMessageBox(text, "", MessageBoxButtons::YesNo), MessageBoxResult::No);
}

TEST_F(MessageBoxTest, OtherWindowsKeepTheirTimersWhileTheBoxIsOpen) {
    std::vector<std::string> log;
    testing::RecordingWindow frame("f", &log);
    ASSERT_TRUE(frame.Create({nullptr, {0, 0, 640, 480}}));
    frame.StartTimer(1, 100);
    // The timer ticks at 100, 200, 300 and 400 ms before Enter closes the box at 450, which gives
    // the four entries. Falling between two ticks keeps the count clear.
    Key(450, plat::Key::Enter);
    ShowMessageBox("Check!");
    EXPECT_EQ(std::count(log.begin(), log.end(), "f:timer1"), 4);
    EXPECT_TRUE(frame.IsEnabled());
}

// The title bar shows the caption given, or the program's name when none is
// given; the box's window carries the same title.
TEST_F(MessageBoxTest, TheTitleIsTheCaptionOrTheProgramsName) {
    SetDefaultCaption("Quorvel");
    const struct {
        const char* caption;
        const char* shown;
    } cases[] = {{"Save Board", "Save Board"}, {"", "Quorvel"}};
    for (const auto& c : cases) {
        // This window exists to own the timer, whose handler runs inside the box's loop while
        // ShowMessageBox blocks.
        Window watcher;
        ASSERT_TRUE(watcher.Create(WindowParams{}));
        std::string shown;
        long title_ink = 0;
        watcher.StartTimer(1, 50, [&](Window& w, int id) {
            w.StopTimer(id);
            // If the active window is null or not a message box, the cast gives null. The title
            // and ink count then stay empty and the checks after the call fail.
            if (auto* box = dynamic_cast<MessageBoxWindow*>(ActiveWindow())) {
                shown = box->Caption();
                const Rect bar = Rect{2, 2, box->PreferredSize().width - 2, message_box::kCaptionHeight}.Offset(
                    box->ClientToDesktop({0, 0}));
                title_ink = probe::CountNear(session.Backend().Screen(), bar, message_box::kCaptionText, 40);
            }
            // Sent whether or not the box was found, so that a failed lookup does not leave
            // ShowMessageBox waiting for an answer.
            session.PressKey(plat::Key::Enter, 0, 13);
        });
        ShowMessageBox("Give up?", c.caption, MessageBoxButtons::OkCancel);
        EXPECT_EQ(shown, c.shown);
        EXPECT_GT(title_ink, 20) << c.shown;
    }
    // The default caption is not tied to this fixture's session, so it is cleared for the tests
    // that follow.
    SetDefaultCaption("");
}

TEST_F(MessageBoxTest, LongTextWrapsAndLinesBreakAtNewlines) {
    MessageBoxWindow one("short", "", MessageBoxButtons::Ok);
    MessageBoxWindow two("short\nsecond line", "", MessageBoxButtons::Ok);
    std::string long_text;
    for (int i = 0; i < 60; ++i) long_text += "word ";
    MessageBoxWindow wrapped(long_text, "", MessageBoxButtons::Ok);
    // The two boxes differ only by one more line of text, so the difference in height is the
    // height of a line.
    int line = two.PreferredSize().height - one.PreferredSize().height;
    EXPECT_GT(line, 10);
    EXPECT_LE(wrapped.PreferredSize().width, 480 + 32);
    // The 300 characters must fill at least three lines: the height of the one-line box plus two
    // more.
    EXPECT_GE(wrapped.PreferredSize().height, one.PreferredSize().height + 2 * line);
}

}  // namespace
}  // namespace plat
