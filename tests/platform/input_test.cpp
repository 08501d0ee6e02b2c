/*
 * Feeds synthetic mouse and key input to a headless session and compares the exact sequence of
 * messages the windows receive. Two nested windows write to one shared log, each under its own
 * prefix, so the log shows both who got a message and in what order. Input is queued first and
 * delivered when the session runs, or, in the dialog tests, by a modal loop that timers feed and
 * end.
 */
#include <gtest/gtest.h>

#include "platform/ui/accelerators.h"
#include "platform/ui/headless.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"
#include "recording_window.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

struct InputTest : ::testing::Test {
    // Members are destroyed in reverse order, so the windows go first, while the session and the
    // log they point to still exist.
    HeadlessSession session{{400, 300}};
    Log log;
    RecordingWindow frame{"f", &log};
    RecordingWindow view{"v", &log};

    void SetUp() override {
        ASSERT_TRUE(frame.Create({nullptr, {0, 0, 400, 300}}));
        ASSERT_TRUE(view.Create({&frame, {100, 100, 200, 200}}));
        session.RunUntilIdle();
        // Drops what creation and the first paint logged, so a test starts from an empty log.
        log.clear();
    }

    // Delivers the queued input, then removes paint and erase entries, which would disturb the
    // exact comparisons. Earlier entries stay, so the log grows over several calls within a test.
    void Run() {
        session.RunUntilIdle();
        std::erase_if(log, [](const std::string& s) { return s.ends_with("paint") || s.ends_with("erase"); });
    }
};

TEST_F(InputTest, MouseGoesToTheDeepestWindowInClientCoordinates) {
    // The view's origin is (100, 100), so this point becomes (50, 20) in it. The next one lies
    // outside the view and reaches the frame unchanged.
    session.Click({150, 120});
    session.Click({10, 20});
    Run();
    EXPECT_EQ(log,
              (Log{"v:move(50,20)", "v:down(50,20)", "v:up(50,20)", "f:move(10,20)", "f:down(10,20)", "f:up(10,20)"}));
}

TEST_F(InputTest, CaptureRoutesEveryMouseMessageEvenOutsideTheWindow) {
    view.on_button_down = [&](Point) { CaptureMouse(&view); };
    view.on_button_up = [&](Point) { ReleaseMouse(); };
    session.Press({150, 150});
    session.MoveMouse({20, 30});
    // Captured points are still relative to the view: 5 - 100 gives -95. The click after the
    // release goes to the frame without a move, as the pointer is already there.
    session.Release({5, 5});
    session.Click({5, 5});
    Run();
    // The two moves coalesce into the latest.
    EXPECT_EQ(log, (Log{"v:move(50,50)", "v:down(50,50)", "v:move(-95,-95)", "v:up(-95,-95)", "v:capturelost",
                        "f:down(5,5)", "f:up(5,5)"}));
}

TEST_F(InputTest, DoubleClicksOnlyForWindowsThatAskAndOnlyWhenFastAndClose) {
    view.SetStyleFlag(kStyleDoubleClicks, true);
    struct Case {
        Point second;
        int64_t delay_ms;
        const char* expected;
    } cases[] = {
        {{150, 150}, 100, "v:dblclick(50,50)"},
        {{150, 150}, 600, "v:down(50,50)"},
        {{153, 150}, 100, "v:down(53,50)"},
        {{152, 148}, 100, "v:dblclick(52,48)"},
    };
    // The cases bracket the limits: 100 ms passes and 600 ms does not, an offset of 2 pixels
    // passes and 3 does not.
    for (const Case& c : cases) {
        session.Click({150, 150});
        Run();
        session.Clock().Advance(c.delay_ms);
        session.Press(c.second);
        Run();
        // Only the last entry counts, because a second press at another place may log a move
        // first.
        EXPECT_EQ(log[log.size() - 1], c.expected);
        session.Release(c.second);
        // A pause longer than the 600 ms already shown to be too slow keeps this press from
        // pairing with the next case's click.
        session.Clock().Advance(1000);
        Run();
        log.clear();
    }
    // The frame lacks the double-click style, so two immediate clicks at one point stay two plain
    // presses.
    session.Click({10, 10});
    session.Click({10, 10});
    Run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "f:down(10,10)"), 2);
}

TEST_F(InputTest, KeysGoToTheFocusElseTheActiveWindowAndAltMakesSystemKeys) {
    session.PressKey(Key::A, 0, 'a');
    // Delivers the first key while no focus is set, so it falls to the active frame. Without this
    // step it would still be queued when the view takes the focus.
    Run();
    SetKeyboardFocus(&view);
    session.PressKey(Key::B, 0, 'b');
    session.PressKey(Key::X, kModAlt, 'x');
    Run();
    EXPECT_EQ(log, (Log{"f:key65", "f:char97", "v:setfocus", "v:key66", "v:char98", "v:altkey88", "v:altchar120"}));
}

TEST_F(InputTest, HiddenAndDisabledChildrenPassClicksToTheParent) {
    view.Enable(false);
    session.Click({150, 150});
    view.Enable(true);
    view.Show(false);
    session.Click({150, 150});
    Run();
    EXPECT_EQ(log, (Log{"f:move(150,150)", "f:down(150,150)", "f:up(150,150)", "f:down(150,150)", "f:up(150,150)"}));
}

TEST_F(InputTest, DraggingACaptionMovesTheTopLevelWindowWithoutMouseMessages) {
    struct Captioned : RecordingWindow {
        using RecordingWindow::RecordingWindow;
        bool IsCaptionAt(Point p) const override { return p.y < 20; }
    } box("b", &log);
    ASSERT_TRUE(box.Create({nullptr, {50, 50, 150, 150}}));
    session.Press({60, 55});
    session.MoveMouse({90, 75});
    // The box moves by the full distance from press to release, (40, 40), which takes it from (50,
    // 50) to (90, 90). The click below then lands at 125 - 90 = 35 in the box, under the 20
    // caption rows.
    session.Release({100, 95});
    session.Click({100, 125});  // below the caption: an ordinary click
    Run();
    EXPECT_EQ(box.GetRect(), (Rect{90, 90, 190, 190}));
    EXPECT_EQ(log, (Log{"b:move(10,5)", "b:move(10,35)", "b:down(10,35)", "b:up(10,35)"}));
}

struct DialogKeysTest : InputTest {
    RecordingWindow dialog{"d", &log};
    RecordingWindow edit1{"e1", &log};
    RecordingWindow edit2{"e2", &log};

    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(dialog.Create({nullptr, {50, 50, 250, 250}, 0, "", kStyleDialog}));
        ASSERT_TRUE(edit1.Create({&dialog, {10, 10, 100, 30}, 11, "", kStyleVisible | kStyleTabStop}));
        ASSERT_TRUE(edit2.Create({&dialog, {10, 40, 100, 60}, 12, "", kStyleVisible | kStyleTabStop}));
        // Enter as an accelerator of the frame, and Backspace too.
        SetAccelerators(frame, {{Accelerator::Kind::Key, int(Key::Enter), 0, 900},
                                {Accelerator::Kind::Key, int(Key::Backspace), 0, 901},
                                {Accelerator::Kind::Character, 13, 0, 902}});
    }

    // Runs the dialog modally with keys pressed inside it, then ends it.
    void RunDialogWith(const std::function<void()>& keys) {
        // The timer fires inside the modal loop started below, so the keys arrive while the dialog
        // is running. A second timer ends it 10 ms later, which gives the loop time to take the
        // queued keys first.
        dialog.StartTimer(1, 10, [&, keys](Window& w, int id) {
            w.StopTimer(id);
            keys();
            w.StartTimer(2, 10, [&](Window&, int) { EndModal(dialog, 0); });
        });
        RunModal(dialog);
        std::erase_if(log, [](const std::string& s) { return s.ends_with("paint") || s.ends_with("erase"); });
    }
};

TEST_F(DialogKeysTest, EnterAndEscapeReachTheDialogManagerBeforeAccelerators) {
    RunDialogWith([&] {
        session.PressKey(Key::Enter, 0, 13);
        session.PressKey(Key::Escape, 0, 27);
        session.PressKey(Key::Backspace, 0, 8);
    });
    // Enter and Escape become commands 1 and 2 of the dialog. Backspace goes to the edit as an
    // ordinary key, since the table belongs to the frame and the dialog is a separate top-level
    // window.
    EXPECT_EQ(log, (Log{"e1:setfocus", "d:command1", "d:command2", "e1:key8", "e1:char8", "e1:killfocus"}));
}

TEST_F(DialogKeysTest, TheFocusReturnsToTheOwnerAfterTheDialog) {
    SetKeyboardFocus(&view);
    RunDialogWith([] {});
    EXPECT_EQ(KeyboardFocus(), &view);
}

TEST_F(DialogKeysTest, AWindowThatWantsEnterGetsIt) {
    edit1.want_keys = true;
    RunDialogWith([&] { session.PressKey(Key::Enter, 0, 13); });
    EXPECT_EQ(log, (Log{"e1:setfocus", "e1:key13", "e1:char13", "e1:killfocus"}));
}

TEST_F(DialogKeysTest, TabMovesTheFocusAmongTabStopsBothWays) {
    RunDialogWith([&] {
        session.PressKey(Key::Tab);
        session.PressKey(Key::Tab);
        session.PressKey(Key::Tab, kModShift);
    });
    // With two tab stops the focus goes e1, e2, round to e1, and Shift+Tab takes it back round to
    // e2. The last killfocus comes from closing the dialog.
    EXPECT_EQ(log, (Log{"e1:setfocus", "e1:killfocus", "e2:setfocus", "e2:killfocus", "e1:setfocus", "e1:killfocus",
                        "e2:setfocus", "e2:killfocus"}));
}

TEST_F(InputTest, AcceleratorsTranslateKeysAndCharactersOfTheOwnersTree) {
    SetAccelerators(
        frame, {{Accelerator::Kind::Key, int(Key::H), kModControl, 1032}, {Accelerator::Kind::Character, 13, 0, 1050}});
    frame.on_command = [&](int) { return true; };
    SetKeyboardFocus(&view);
    session.PressKey(Key::H, kModControl, 8);   // translated: no character follows
    session.PressKey(Key::M, kModControl, 13);  // a character accelerator
    session.PressKey(Key::H, 0, 'h');           // not in the table
    Run();
    // The table is the frame's though the view has the focus. For Ctrl+M the key itself still
    // reaches the view, and only its character 13 turns into command 1050.
    EXPECT_EQ(log, (Log{"v:setfocus", "f:command1032", "v:key77", "f:command1050", "v:key72", "v:char104"}));
}

}  // namespace
}  // namespace plat
