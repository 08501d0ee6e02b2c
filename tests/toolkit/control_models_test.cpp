/*
 * Tests the rules behind the controls as plain objects and functions, without windows or timers.
 * The fade tests play the owner's part: they call Tick themselves and read from the result whether
 * a timer should start or stop and whether to paint. The remaining tests run tables of inputs
 * through the list, scroll, progress, font and button-name functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/random.h"
#include "toolkit/controls/control_math.h"
#include "toolkit/controls/glow_fade.h"
#include "toolkit/controls/scroller_items.h"
#include "toolkit/dialog/popup_fade.h"

namespace tk {
namespace {

// The random number passed to Tick sets how far the level drops, so the length of a fade varies;
// the fixed seed makes the 300 runs repeatable. The two bounds limit the extremes and do not
// require that either is reached.
TEST(GlowFade, FadeFromFullTakesTwentyEightToFortyNineTicks) {
    plat::Random15 random(12345);
    int shortest = 1000, longest = 0;
    for (int run = 0; run < 300; ++run) {
        GlowFade glow;
        glow.PointerInside();
        EXPECT_TRUE(glow.PointerOutside().start_timer);
        int ticks = 0;
        while (glow.fading()) {
            glow.Tick(random.Next());
            ++ticks;
        }
        EXPECT_EQ(glow.level(), 0);
        shortest = std::min(shortest, ticks);
        longest = std::max(longest, ticks);
    }
    EXPECT_GE(shortest, 28);
    EXPECT_LE(longest, 49);
}

TEST(GlowFade, LowLevelEndsAtOnceWithoutWrapping) {
    GlowFade glow;
    // a click at level 0 starts a fade that the first tick ends
    EXPECT_TRUE(glow.ButtonUp().start_timer);
    // The step is larger than what is left, so the level must stop at 0 instead of going below it,
    // with one last paint and the timer ended.
    const auto tick = glow.Tick(4);
    EXPECT_TRUE(tick.kill_timer);
    EXPECT_TRUE(tick.paint);
    EXPECT_EQ(glow.level(), 0);
    EXPECT_FALSE(glow.fading());
}

TEST(GlowFade, MovingBackInsideWhileFadingReturnsToFull) {
    GlowFade glow;
    glow.PointerInside();
    glow.PointerOutside();
    // With 0 as the random number a tick takes 5 off: 255 becomes 250.
    glow.Tick(0);
    EXPECT_EQ(glow.level(), 250);
    const auto back = glow.PointerInside();
    EXPECT_TRUE(back.kill_timer);
    EXPECT_TRUE(back.paint);
    EXPECT_TRUE(back.capture);
    EXPECT_EQ(glow.level(), 255);
    EXPECT_FALSE(glow.fading());
    // already full: no repaint, still captures
    EXPECT_FALSE(glow.PointerInside().paint);
    // a second leave while fading does not restart the timer
    glow.PointerOutside();
    EXPECT_FALSE(glow.PointerOutside().start_timer);
}

// Of the 35 ticks, 24 are frames and one closes, which leaves 10 holds. The check that a hold
// comes no later than tick 10 makes them ticks 1 to 10, so the frames are ticks 11 to 34. The
// alpha goes from 245 to 15 over 23 steps, 10 a step on average.
TEST(PopupFade, HoldsTenTicksFadesTwentyFourFramesClosesAtThirtyFive) {
    PopupFade fade;
    std::vector<int> alphas;
    int tick = 0;
    bool snapshot_taken_at_first_frame = false;
    for (;;) {
        ++tick;
        const auto step = fade.Tick();
        if (step == PopupFade::Step::Close) break;
        if (step == PopupFade::Step::Frame) {
            // The snapshot is due on the first frame alone; a later one would be an error.
            if (alphas.empty())
                snapshot_taken_at_first_frame = fade.snapshot_due();
            else
                EXPECT_FALSE(fade.snapshot_due());
            alphas.push_back(fade.alpha());
        } else {
            EXPECT_LE(tick, 10);
        }
    }
    EXPECT_EQ(tick, 35);
    ASSERT_EQ(alphas.size(), 24u);
    EXPECT_EQ(alphas.front(), 245);
    EXPECT_EQ(alphas.back(), 15);
    EXPECT_TRUE(snapshot_taken_at_first_frame);
}

TEST(Scroller, GroupWalks) {
    struct Case {
        std::vector<std::string> items;
        int start;
        std::vector<ScrollerItems::Role> steps;
        std::vector<int> want;
    };
    using R = ScrollerItems::Role;
    const std::vector<std::string> abbc{"A one", "A two", "B", "C x"};
    const std::vector<std::string> single{"A 1", "A 2", "A 3"};
    // Items with the same leading word form a group. Right from 0 skips "A two" and lands on 2,
    // then 3, then wraps to 0, while Type alternates between 0 and 1 inside the group. With a
    // single group Right and Left stay put, and an empty list stays at 0.
    const Case cases[] = {
        {abbc, 0, {R::Right, R::Right, R::Right}, {2, 3, 0}},
        {abbc, 0, {R::Left}, {3}},
        {abbc, 0, {R::Type, R::Type}, {1, 0}},
        {single, 1, {R::Right, R::Left, R::Type, R::Type}, {1, 1, 2, 0}},
        {{}, 0, {R::Right, R::Type}, {0, 0}},
    };
    for (const Case& c : cases) {
        ScrollerItems items(c.items);
        items.SetIndex(c.start);
        std::vector<int> got;
        for (R r : c.steps) {
            items.Step(r);
            got.push_back(items.index());
        }
        EXPECT_EQ(got, c.want);
    }
}

TEST(Scroller, SetIndexIsLimited) {
    ScrollerItems five({"a", "b", "c", "d", "e"});
    five.SetIndex(7);
    EXPECT_EQ(five.index(), 4);
    five.SetIndex(-3);
    EXPECT_EQ(five.index(), 0);
    ScrollerItems none;
    none.SetIndex(3);
    EXPECT_EQ(none.index(), 0);
}

TEST(ListRows, FlagCharactersAreHidden) {
    struct Case {
        const char* row;
        const char* shown;
        bool flagged;
    };
    // The last two characters are hidden and a final 0 sets the flag. A row of one character is
    // shown whole, yet "0" still counts as flagged.
    const Case cases[] = {
        {"Server 0", "Server", true},
        {"Server  ", "Server", false},
        {"", "", false},
        {"ab", "", false},
        {"x", "x", false},
        {"0", "0", true},
    };
    for (const Case& c : cases) {
        const RowLook look = ListRowLook(c.row);
        EXPECT_EQ(look.shown, c.shown) << c.row;
        EXPECT_EQ(look.flagged, c.flagged) << c.row;
    }
}

TEST(ScrollMath, BarOf134WithThumbOf6MapsToRows0To9) {
    std::vector<int> seen;
    for (int y = 0; y < 134; ++y) {
        // The thumb can travel 134 - 6 = 128 pixels. Only changes of position are recorded, so a
        // skipped row or a step back would show up in the list.
        const int p = BarPosition(y, 0, 9, 134, 6);
        if (seen.empty() || seen.back() != p) seen.push_back(p);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A pointer above the bar gives a negative position; it is not limited to the minimum.
    EXPECT_EQ(BarPosition(-20, 0, 9, 134, 6), -1);
    EXPECT_EQ(BarPosition(50, 3, 9, 6, 6), 3);  // no travel
    EXPECT_EQ(ClampedThumbShift(0, 6, -5, 134), 0);
    // The thumb's lower edge is at 126, so of the 20 pixels asked for only 134 - 126 = 8 are left.
    EXPECT_EQ(ClampedThumbShift(120, 126, 20, 134), 8);
    EXPECT_DOUBLE_EQ(TravelFraction(0, 128), 0.0);
    EXPECT_DOUBLE_EQ(TravelFraction(128, 128), 1.0);
    EXPECT_DOUBLE_EQ(TravelFraction(5, 0), 0.0);
}

TEST(ProgressMath, SplitColumns) {
    struct Case {
        int width, value, maximum, split;
    };
    // Half of 101 columns is 50.5 and is cut to 50. Values outside the range are limited to 0 or
    // the full width, and a maximum of 0 gives 0.
    const Case cases[] = {{101, 0, 10, 0}, {101, 10, 10, 101}, {101, 5, 10, 50},
                          {101, 5, 0, 0},  {101, 20, 10, 101}, {101, -3, 10, 0}};
    for (const Case& c : cases) EXPECT_EQ(ProgressSplit(c.width, c.value, c.maximum), c.split);
}

TEST(EditFont, PointSizeFromRectangleHeight) {
    // Each pixel of height counts for 6 tenths of a point: 18 * 6 = 108. At 96 dots per inch 10.8
    // points are 14.4 pixels, which gives 14.
    EXPECT_EQ(EditFontTenths(18), 108);
    EXPECT_EQ(EditFontTenths(15), 90);
    EXPECT_EQ(PointTenthsToPixels(108), 14);
    EXPECT_EQ(PointTenthsToPixels(90), 12);
}

TEST(CommandResults, PushButtonNames) {
    struct Case {
        const char* name;
        std::optional<int> result;
    };
    // Capitals matter, the word may stand anywhere in the name, and OK wins over CANCEL when both
    // occur.
    const Case cases[] = {
        {"PLAY_CANCEL", 2}, {"SKINOK", 1}, {"closecancel", std::nullopt}, {"OK_CANCEL", 1}, {"PLAY", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(PushButtonResult(c.name), c.result) << c.name;
}

}  // namespace
}  // namespace tk
