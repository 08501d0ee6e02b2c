/*
 * Checks the clock model alone, with no session or timers: it reads its seconds from a function
 * that returns a variable, so time passes only when a test adds to it. SwitchTo charges the
 * running stint to its side and starts one for the side named, but the first switch after Reset
 * charges nothing. GetUsed gives the seconds charged, Shown the figure without the running stint
 * and RunningShown the figure with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/document/clock_model.h"

namespace app {
namespace {

using engine::kBlack;
using engine::kWhite;

// Calendar seconds far from zero, so that a calendar time charged by
// mistake shows as a huge figure.
constexpr int64_t kEpoch = 1'700'000'000;

// The lambda reads now at each call, so a change to it is seen at once. Members are initialized in
// the order declared, so now must stay above clock to hold its value before the clock is built.
class ClockModelTest : public ::testing::Test {
protected:
    int64_t now = kEpoch;
    ClockModel clock{[this] { return now; }};
};

// Hours do not wrap at a day and may grow past two digits: 360000 seconds are 100 hours.
TEST(ClockTimeText, FormatsHoursMinutesSeconds) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {36000, "10:00:00"}, {360000, "100:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatClockTime(c.seconds), c.text) << c.seconds;
}

TEST_F(ClockModelTest, StandsAtStartUpUntilTheFirstMove) {
    clock.Reset();
    // The pause holds the stint at zero, so the 100 seconds that follow are not shown.
    clock.Pause();
    now += 100;
    EXPECT_EQ(clock.RunningShown(), 0);
    clock.SwitchTo(kBlack);  // the first move's time is not charged
    EXPECT_EQ(clock.GetUsed(kWhite), 0);
    now += 5;
    EXPECT_EQ(clock.RunningShown(), 5);
}

TEST_F(ClockModelTest, NewGameChargesEachSideItsOwnStints) {
    clock.Reset();
    clock.SwitchTo(kWhite);  // the new game: White runs from 00:00:00
    now += 7;
    EXPECT_EQ(clock.RunningShown(), 7);
    clock.SwitchTo(kBlack);
    EXPECT_EQ(clock.GetUsed(kWhite), 7);
    now += 5;
    clock.SwitchTo(kWhite);
    EXPECT_EQ(clock.GetUsed(kBlack), 5);
    now += 3;
    clock.SwitchTo(kBlack);
    EXPECT_EQ(clock.GetUsed(kWhite), 10);
    // A redraw shows the used time without the running stint.
    now += 4;
    // Black has 5 seconds charged and 4 running, so Shown gives 5 and RunningShown 9.
    EXPECT_EQ(clock.Shown(kBlack), 5);
    EXPECT_EQ(clock.RunningShown(), 9);
}

// Each script: a list of steps on a clock counting up for both sides, then
// the used seconds expected.
TEST_F(ClockModelTest, PausedStoppedAndRestartedClocksChargeNoCalendarTime) {
    struct Case {
        const char* name;
        std::function<void(ClockModel&, int64_t&)> script;
        int64_t white_used;
        int64_t black_used;
    };
    // Pause keeps the stint so far, so the first script charges 10 + 2 = 12. Stop drops it: the 10
    // seconds before it are lost, leaving 0 after a move and 3 after a resume.
    const Case cases[] = {
        {"pause, wait, resume, move",
         [](ClockModel& c, int64_t& t) {
             t += 10;
             c.Pause();
             t += 500;
             c.Resume();
             t += 2;
             c.SwitchTo(kBlack);
         },
         12, 0},
        {"move while paused",
         [](ClockModel& c, int64_t& t) {
             t += 10;
             c.Pause();
             t += 500;
             c.SwitchTo(kBlack);
             t += 4;
             c.SwitchTo(kWhite);
         },
         10, 4},
        {"stopped, then a move",
         [](ClockModel& c, int64_t& t) {
             t += 10;
             c.Stop();
             t += 500;
             c.SwitchTo(kBlack);
         },
         0, 0},
        {"stopped, then resumed",
         [](ClockModel& c, int64_t& t) {
             t += 10;
             c.Stop();
             t += 500;
             c.Resume();
             t += 3;
             c.SwitchTo(kBlack);
         },
         3, 0},
        {"resume while running does nothing",
         [](ClockModel& c, int64_t& t) {
             t += 10;
             c.Resume();
             t += 1;
             c.SwitchTo(kBlack);
         },
         11, 0},
        {"reset while Black runs restarts Black's stint",
         [](ClockModel& c, int64_t& t) {
             c.SwitchTo(kBlack);
             t += 40;
             c.Reset();
             t += 6;
             c.SwitchTo(kWhite);  // the first switch after a reset charges nothing
             t += 2;
             c.SwitchTo(kBlack);
         },
         2, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new model, but now runs on from the case before; that does not matter,
        // as only differences are charged. The script changes the same variable the model reads.
        ClockModel model([this] { return now; });
        model.Reset();
        model.SwitchTo(kWhite);
        model.SwitchTo(kWhite);  // past the uncharged first switch
        c.script(model, now);
        EXPECT_EQ(model.GetUsed(kWhite), c.white_used) << c.name;
        EXPECT_EQ(model.GetUsed(kBlack), c.black_used) << c.name;
    }
}

// Reset keeps the side and restarts its stint: of the 46 seconds since the switch, only the last 6
// show.
TEST_F(ClockModelTest, ResetWhileBlackRunsShowsBlackFromZero) {
    clock.Reset();
    clock.SwitchTo(kBlack);
    now += 40;
    clock.Reset();
    now += 6;
    EXPECT_EQ(clock.GetSide(), kBlack);
    EXPECT_EQ(clock.RunningShown(), 6);
}

TEST_F(ClockModelTest, CountdownFallsOnceAtZero) {
    clock.Reset();
    clock.SetLimit(300, kWhite);
    clock.SwitchTo(kWhite);
    now += 299;
    EXPECT_FALSE(clock.Tick());
    EXPECT_EQ(clock.RunningShown(), 1);
    now += 1;
    EXPECT_TRUE(clock.Tick());
    EXPECT_TRUE(clock.HasFired());
    EXPECT_FALSE(clock.IsRunning());
    // Shown leaves out a running stint, so zero here means the fall itself charged the last one:
    // 300 - 300.
    EXPECT_EQ(clock.Shown(kWhite), 0);
    now += 10;
    EXPECT_FALSE(clock.Tick());
    // Resuming does not arm the flag again; Reset does, as HasFired shows below.
    clock.Resume();
    now += 1;
    EXPECT_FALSE(clock.Tick()) << "a fallen flag is reported once until a reset";
    clock.Reset();
    EXPECT_FALSE(clock.HasFired());
}

TEST_F(ClockModelTest, CountdownAndCountUpArePerSide) {
    clock.Reset();
    clock.SetLimit(600, kWhite);
    clock.SetCountUp(kBlack);
    clock.SwitchTo(kWhite);
    now += 30;
    clock.SwitchTo(kBlack);
    clock.SwitchTo(kWhite);
    now += 30;
    clock.SwitchTo(kBlack);
    now += 20;
    // White's two stints of 30 seconds leave 600 - 60 = 540. Black's stint between them lasted no
    // time, so its 20 seconds all come from the running one.
    EXPECT_EQ(clock.Shown(kWhite), 540);
    EXPECT_EQ(clock.RunningShown(), 20);
}

}  // namespace
}  // namespace app
