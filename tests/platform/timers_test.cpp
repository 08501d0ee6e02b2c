/*
 * Checks window timers against a virtual clock, so no test waits in real time. The session moves
 * the clock and dispatches what falls due, and the recording windows append each tick they handle
 * to a shared log that is compared in order.
 */
#include <gtest/gtest.h>

#include "one_window_test.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "recording_window.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

using TimerTest = testing::OneWindowTest;

TEST_F(TimerTest, TicksAtItsPeriodOnVirtualTime) {
    window.StartTimer(1, 50);
    // Ticks fall due at 50, 100 and 150; the fourth, at 200, lies beyond the run.
    session.RunFor(175);
    EXPECT_EQ(log, Log(3, "w:timer1"));
}

TEST_F(TimerTest, OverdueTicksCoalesceIntoOne) {
    window.StartTimer(1, 10);
    // Moves the clock without dispatching, so a hundred periods pass before the queue is looked
    // at.
    session.Clock().Advance(1000);
    session.RunUntilIdle();
    EXPECT_EQ(log, Log{"w:timer1"});
}

TEST_F(TimerTest, SettingAnExistingIdRestartsIt) {
    window.StartTimer(1, 100);
    session.RunFor(90);
    window.StartTimer(1, 100);
    // Now at 180: the first setting would have fired at 100, the restarted one is due at 190.
    session.RunFor(90);
    EXPECT_EQ(log, Log{});
    session.RunFor(10);
    EXPECT_EQ(log, Log{"w:timer1"});
}

TEST_F(TimerTest, KillDropsATickAlreadyTaken) {
    window.StartTimer(1, 10);
    session.Clock().Advance(10);
    Message tick;
    // The tick leaves the queue before the timer is stopped, so dispatching itself has to discard
    // it.
    ASSERT_TRUE(TakeNextMessage(tick));
    ASSERT_EQ(tick.code, msg::kTimer);
    window.StopTimer(1);
    window.StopTimer(1);  // harmless twice
    Dispatch(tick);
    EXPECT_EQ(log, Log{});
}

TEST_F(TimerTest, CallbackTimerRunsTheCallbackInsteadOfTheHandler) {
    std::vector<int> calls;
    window.StartTimer(3, 20, [&](Window& w, int id) {
        EXPECT_EQ(&w, &window);
        calls.push_back(id);
    });
    window.StartTimer(1, 30);
    session.RunFor(60);
    EXPECT_EQ(calls, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(log, (Log{"w:timer1", "w:timer1"}));
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
    RecordingWindow child("c", &log);
    ASSERT_TRUE(child.Create({&window, {0, 0, 10, 10}}));
    child.StartTimer(1, 10);
    window.Destroy();
    // Drops whatever the destruction logged, leaving only late ticks to be seen.
    log.clear();
    session.RunFor(100);
    EXPECT_EQ(log, Log{});
}

TEST_F(TimerTest, TimersKeepFiringInsideAModalLoop) {
    RecordingWindow dialog("d", &log);
    ASSERT_TRUE(dialog.Create({nullptr, {10, 10, 50, 50}, 0, "", kStyleVisible | kStyleDialog}));
    session.RunUntilIdle();
    log.clear();
    window.StartTimer(1, 100);
    dialog.StartTimer(2, 250);
    dialog.on_timer = [&](int) { EndModal(dialog, 5); };
    EXPECT_EQ(RunModal(dialog), 5);
    EXPECT_EQ(log, (Log{"w:timer1", "w:timer1", "d:timer2"}));
    // The window ticks at 100 and 200, then the dialog's first tick at 250 ends the loop, before
    // the window's third at 300.
    EXPECT_EQ(session.Now(), 250);
}

}  // namespace
}  // namespace plat
