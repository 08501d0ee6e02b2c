/*
 * Checks how message loops nest: pumping from a handler, modal loops inside one another, quitting,
 * and waiting without dispatch. The tests post commands or start timers first and then enter a
 * blocking loop, so their handlers run from within it. Those handlers end the loops, and the
 * results and the log show which loop took each message and in what order control returned.
 */
#include <gtest/gtest.h>

#include "platform/gfx/blit.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/headless.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "recording_window.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

struct LoopTest : ::testing::Test {
    HeadlessSession session{{400, 300}};
    Log log;
    RecordingWindow frame{"f", &log};

    void SetUp() override {
        ASSERT_TRUE(frame.Create({nullptr, {0, 0, 400, 300}}));
        session.RunUntilIdle();
        log.clear();
    }

    void MakeDialog(RecordingWindow& d, Rect r) {
        ASSERT_TRUE(d.Create({nullptr, r, 0, "", kStyleDialog}));  // hidden until run
    }
};

// A command posted from inside a modal loop that itself runs inside a
// pumping loop is handled by the innermost loop running when it is taken,
// after the handler that posted it has returned.
TEST_F(LoopTest, CommandPostedInsideNestedModalRunsInTheModalLoop) {
    RecordingWindow dialog("d", &log);
    MakeDialog(dialog, {50, 50, 150, 150});
    bool in_modal = false;
    // The handler is entered three deep. Command 1 pumps 2, command 2 opens the modal loop, and
    // that loop takes 3, which ends it with 7. The calls then unwind, so the modal result is noted
    // before the end of the search.
    frame.on_command = [&](int id) {
        if (id == 1) {  // the "search": pumps one message at a time
            frame.Post(msg::kCommand, CommandParam(2));
            while (PumpOne()) {
            }
            frame.Note("search done");
        } else if (id == 2) {  // a notice opened from inside the pump
            in_modal = true;
            // Posted before the modal loop starts, so it waits in the queue and RunModal is the
            // loop that finds it. The frame handles it even though a modal loop is running.
            frame.Post(msg::kCommand, CommandParam(3));
            frame.Note("modal result " + std::to_string(RunModal(dialog)));
            in_modal = false;
        } else if (id == 3) {
            frame.Note(in_modal ? "3 inside modal" : "3 outside modal");
            EndModal(dialog, 7);
        }
        return true;
    };
    frame.Post(msg::kCommand, CommandParam(1));
    session.RunUntilIdle();
    std::erase_if(
        log, [](const std::string& s) { return s.starts_with("d:") || s.ends_with("paint") || s.ends_with("erase"); });
    EXPECT_EQ(log,
              (Log{"f:command1", "f:command2", "f:command3", "f:3 inside modal", "f:modal result 7", "f:search done"}));
}

TEST_F(LoopTest, ModalLoopDisablesOtherWindowsAndRestoresThem) {
    RecordingWindow dialog("d", &log);
    MakeDialog(dialog, {50, 50, 150, 150});
    // Disabled before the loop starts, so it must still be disabled afterwards: the loop gives
    // back the earlier state instead of enabling every window.
    RecordingWindow disabled_before("x", &log);
    ASSERT_TRUE(disabled_before.Create({nullptr, {300, 0, 350, 50}, 0, "", kStyleVisible | kStyleDisabled}));
    dialog.on_timer = [&](int) {
        EXPECT_FALSE(frame.IsEnabled());
        session.Click({10, 10});  // on the disabled frame: dropped
        // In the dialog, whose origin is (50, 50), this is (10, 10). Its button-up ends the loop
        // with result 1.
        session.Click({60, 60});  // on the dialog
    };
    dialog.on_button_up = [&](Point) { EndModal(dialog, 1); };
    dialog.StartTimer(1, 10);
    EXPECT_EQ(RunModal(dialog), 1);
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_FALSE(disabled_before.IsEnabled());
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.starts_with("f:down"); }), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "d:up(10,10)"), log.end());
}

TEST_F(LoopTest, OuterModalEndedUnderAnInnerOneEndsWhenControlReturns) {
    RecordingWindow outer("o", &log), inner("i", &log);
    MakeDialog(outer, {10, 10, 200, 200});
    MakeDialog(inner, {20, 20, 100, 100});
    int inner_result = 0;
    outer.StartTimer(1, 10, [&](Window& w, int id) {
        w.StopTimer(id);
        inner.StartTimer(1, 10, [&](Window&, int) {
            // The outer loop cannot return yet, because its timer handler is still inside the
            // inner RunModal. The result 11 is kept until that handler finishes.
            EndModal(outer, 11);  // from a notification, while the inner box is open
            EndModal(inner, 22);
        });
        inner_result = RunModal(inner);
        // Closing the inner box undoes only its own disabling: the outer dialog is usable again,
        // but the frame stays disabled until the outer loop ends too.
        EXPECT_TRUE(outer.IsEnabled());
        EXPECT_FALSE(frame.IsEnabled());
    });
    EXPECT_EQ(RunModal(outer), 11);
    EXPECT_EQ(inner_result, 22);
    EXPECT_TRUE(frame.IsEnabled());
}

TEST_F(LoopTest, QuitInsideAModalLoopEndsItAndReachesTheMainLoop) {
    RecordingWindow dialog("d", &log);
    MakeDialog(dialog, {50, 50, 150, 150});
    // Nothing calls EndModal here. The quit request alone must end the modal loop and then still
    // reach RunMainLoop, which returns its code.
    dialog.StartTimer(1, 10, [](Window&, int) { RequestQuit(4); });
    frame.Post(msg::kCommand, CommandParam(1));
    frame.on_command = [&](int) {
        RunModal(dialog);
        return true;
    };
    EXPECT_EQ(RunMainLoop(), 4);
}

TEST_F(LoopTest, DestroyingTheDialogEndsItsLoop) {
    RecordingWindow dialog("d", &log);
    MakeDialog(dialog, {50, 50, 150, 150});
    dialog.StartTimer(1, 10, [](Window& w, int) {
        // The result is set while the window still exists, and RunModal must return it even though
        // the window is destroyed before the loop gets control back.
        EndModal(w, 3);
        w.Destroy();
    });
    EXPECT_EQ(RunModal(dialog), 3);
    EXPECT_FALSE(dialog.Alive());
}

TEST_F(LoopTest, WaitWithoutDispatchShowsWhatWasDrawnAndRunsNothing) {
    frame.StartTimer(1, 10);
    int presents = session.Backend().PresentCount();
    {
        // The inner block ends the canvas's life before the wait begins, so the drawing is
        // finished by then.
        WindowCanvas canvas = frame.GetCanvas();  // drawing outside painting leaves something to show
        Fill(canvas, {0, 0, 5, 5}, Rgb(200, 0, 0));
    }
    frame.Post(msg::kCommand, CommandParam(1));
    // During these 3000 ms the timer falls due and a command is waiting, yet neither may reach the
    // log. The pending drawing is presented exactly once.
    WaitWithoutDispatch(3000);
    EXPECT_EQ(session.Backend().PresentCount(), presents + 1);
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(session.Now(), 3000);
    session.RunUntilIdle();
    // The command comes before the timer, and 3000 ms of a 10 ms timer yield one entry, not 300:
    // missed ticks do not pile up.
    EXPECT_EQ(log, (Log{"f:command1", "f:timer1"}));
}

}  // namespace
}  // namespace plat
