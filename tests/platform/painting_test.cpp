/*
 * Checks painting from invalidation to the pixels on the headless screen. A red child sits on a
 * frame with its own face colour; the tests invalidate, draw, move, clip or destroy windows, let
 * the session run, then read the handler log, screen pixels, hit tests or present counts. Many
 * tests first run until idle so that the initial paints don't blur the result.
 */
#include <gtest/gtest.h>

#include "platform/gfx/blit.h"
#include "platform/ui/headless.h"
#include "platform/ui/window_system.h"
#include "recording_window.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

// Three distinct colours, so that a single pixel tells which window or fill was drawn there.
constexpr Pixel kFace = Rgb(10, 20, 30);
constexpr Pixel kRed = Rgb(200, 0, 0);
constexpr Pixel kBlue = Rgb(0, 0, 200);

// The child covers screen pixels 10 to 59 in both directions, since right and bottom edges are
// exclusive. The frame starts at the origin, so its client and screen coordinates agree, while a
// child point is 10 less than its screen point.
struct PaintingTest : ::testing::Test {
    HeadlessSession session{{300, 200}};
    Log log;
    RecordingWindow frame{"f", &log};
    RecordingWindow child{"c", &log};

    void SetUp() override {
        ASSERT_TRUE(frame.Create({nullptr, {0, 0, 300, 200}, 0, "", kStyleVisible, kFace}));
        ASSERT_TRUE(child.Create({&frame, {10, 10, 60, 60}, 0, "", kStyleVisible, kRed}));
    }
    Pixel Screen(int x, int y) { return session.Backend().Screen().At(x, y); }
};

TEST_F(PaintingTest, EraseThenPaintParentFirstAndValidatedAfterward) {
    session.RunUntilIdle();
    EXPECT_EQ(log, (Log{"f:erase", "f:paint", "c:erase", "c:paint"}));
    log.clear();
    session.RunUntilIdle();
    EXPECT_EQ(log, Log{});
    // Invalidating the parent repaints the children it paints over.
    frame.Invalidate({0, 0, 20, 20}, false);
    session.RunUntilIdle();
    EXPECT_EQ(log, (Log{"f:paint", "c:paint"}));
    EXPECT_EQ(Screen(15, 15), kRed);
    EXPECT_EQ(Screen(5, 5), kFace);
}

TEST_F(PaintingTest, AChildThatPaintedEarlyIsPaintedAgainOverItsParent) {
    session.RunUntilIdle();
    frame.Invalidate(true);
    child.Redraw();  // paints at once, while the parent's area is still pending
    session.RunUntilIdle();
    EXPECT_EQ(Screen(15, 15), kRed);
}

TEST_F(PaintingTest, AHandlerThatInvalidatesItselfPaintsOnceMore) {
    int steps = 0;
    child.on_paint = [&](Canvas&) {
        // Paints 1 and 2 invalidate again and paint 3 does not. RunUntilIdle must therefore keep
        // going until 3, with one paint for each invalidation.
        if (++steps < 3) child.Invalidate(false);
    };
    session.RunUntilIdle();
    EXPECT_EQ(steps, 3);
}

TEST_F(PaintingTest, UpdateNowPaintsAndPresentsBeforeReturning) {
    session.RunUntilIdle();
    log.clear();
    int presents = session.Backend().PresentCount();
    child.on_paint = [&](Canvas& c) { Fill(c, child.ClientRect(), kBlue); };
    child.Invalidate(true);
    // No pump runs after this call, so the log, the present count and the pixel below can only
    // come from UpdateNow itself.
    child.UpdateNow();
    EXPECT_EQ(log, (Log{"c:erase", "c:paint"}));
    EXPECT_EQ(session.Backend().PresentCount(), presents + 1);
    EXPECT_EQ(Screen(10, 10), kBlue);
}

TEST_F(PaintingTest, PolygonRegionClipsPaintingAndHitTesting) {
    // A triangle: the lower-left half of the child.
    child.SetRegion(Region::FromPolygon(std::vector<Point>{{0, 0}, {50, 50}, {0, 50}}, FillRule::Alternate));
    child.Invalidate(true);
    session.RunUntilIdle();
    EXPECT_EQ(Screen(12, 50), kRed);   // inside the triangle
    EXPECT_EQ(Screen(50, 12), kFace);  // cut away: the face shows
    EXPECT_EQ(WindowAt({12, 50}), &child);
    EXPECT_EQ(WindowAt({50, 12}), &frame);
}

TEST_F(PaintingTest, TopLevelRegionClipsCompositionAndHitTesting) {
    session.RunUntilIdle();
    RecordingWindow popup("p", &log);
    ASSERT_TRUE(popup.Create({nullptr, {100, 100, 140, 140}, 0, "", kStyleVisible, kBlue}));
    // The kept half is where x + y stays under 40 in the popup. Screen (101, 101) is (1, 1) there
    // and shows blue; (138, 138) is (38, 38), so both the pixel and the hit test fall through to
    // the frame.
    popup.SetRegion(Region::FromPolygon(std::vector<Point>{{0, 0}, {40, 0}, {0, 40}}, FillRule::Winding));
    session.RunUntilIdle();
    EXPECT_EQ(Screen(101, 101), kBlue);
    EXPECT_EQ(Screen(138, 138), kFace);
    EXPECT_EQ(WindowAt({138, 138}), &frame);
}

TEST_F(PaintingTest, AWindowReadsBackItsOwnPixelsNotWhatLiesOverIt) {
    session.RunUntilIdle();
    RecordingWindow popup("p", &log);
    ASSERT_TRUE(popup.Create({nullptr, {0, 0, 100, 100}, 0, "", kStyleVisible, kBlue}));
    session.RunUntilIdle();
    EXPECT_EQ(Screen(20, 20), kBlue);
    // The popup hides this area on the screen, yet the read must return what the frame and its
    // child hold underneath.
    Surface under = frame.ReadPixels({0, 0, 100, 100});
    EXPECT_EQ(under.At(20, 20), kRed);  // the child, part of the frame's own pixels
    EXPECT_EQ(under.At(5, 5), kFace);
    Surface own = child.ReadPixels(child.ClientRect());
    EXPECT_EQ(own.At(0, 0), kRed);
}

TEST_F(PaintingTest, DrawingOutsidePaintIsClippedToTheWindowAndPresented) {
    session.RunUntilIdle();
    {
        // The block ends the canvas's life before the session runs.
        WindowCanvas c = child.GetCanvas();
        // The fill goes beyond the 50 by 50 child on all sides. Only screen pixels 10 to 59 may
        // turn blue, so 9 and 60 are checked as the first ones outside.
        Fill(c, {-10, -10, 100, 100}, kBlue);
    }
    session.RunUntilIdle();
    EXPECT_EQ(Screen(10, 10), kBlue);
    EXPECT_EQ(Screen(59, 59), kBlue);
    EXPECT_EQ(Screen(60, 60), kFace);
    EXPECT_EQ(Screen(9, 9), kFace);
}

// Only what was drawn is presented: a piece-sized drawing on a large view
// must not send the whole view to the display.
TEST_F(PaintingTest, DrawingOutsidePaintPresentsOnlyTheAreaDrawn) {
    session.RunUntilIdle();
    {
        WindowCanvas c = frame.GetCanvas();
        Fill(c, {100, 120, 110, 125}, kBlue);
        Fill(c, {130, 100, 135, 104}, kRed);
    }
    PresentScreen();
    // The two fills are reported as one rectangle that encloses both: left 100 and bottom 125 come
    // from the first, top 100 and right 135 from the second.
    EXPECT_EQ(session.Backend().LastDamage(), (std::vector<Rect>{{100, 100, 135, 125}}));
    const int presents = session.Backend().PresentCount();
    { WindowCanvas nothing_drawn = frame.GetCanvas(); }
    // A canvas that was opened but not drawn on leaves no damage, so the present count must not
    // move.
    PresentScreen();
    EXPECT_EQ(session.Backend().PresentCount(), presents);
}

TEST_F(PaintingTest, HidingAndMovingAChildRepaintsTheParentUnderIt) {
    session.RunUntilIdle();
    child.Show(false);
    session.RunUntilIdle();
    EXPECT_EQ(Screen(20, 20), kFace);
    child.Show(true);
    // Shown and moved before the next pump: the old place must keep the frame's face and only the
    // new one, x from 100 to 149, may turn red.
    child.Move({100, 10, 150, 60});
    session.RunUntilIdle();
    EXPECT_EQ(Screen(20, 20), kFace);
    EXPECT_EQ(Screen(120, 20), kRed);
}

TEST_F(PaintingTest, APaintHandlerMayResizeOrDestroyItsOwnWindow) {
    RecordingWindow popup("p", &log);
    ASSERT_TRUE(popup.Create({nullptr, {0, 0, 50, 50}, 0, "", kStyleVisible, kBlue}));
    int paints = 0;
    popup.on_paint = [&](Canvas& c) {
        // The first paint enlarges the window, which brings on a second paint, and that one
        // destroys it. Both then go on drawing, so the canvas must stay usable after its window
        // has changed or gone.
        if (++paints == 1)
            popup.Move({0, 0, 400, 400});
        else
            popup.Destroy();
        Fill(c, {0, 0, 50, 50}, kRed);  // the canvas still holds its old pixels
    };
    session.RunUntilIdle();
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(popup.Alive());
    EXPECT_EQ(Screen(20, 20), kRed);  // the child of the frame shows again
}

TEST_F(PaintingTest, AnOwnedWindowIsDeletedAfterTheLastHandlerReturns) {
    // Sets a flag on deletion, so the test can tell a window that is destroyed from an object that
    // is deleted.
    struct Owned : RecordingWindow {
        Owned(bool* deleted, Log* log) : RecordingWindow("b", log), gone(deleted) {}
        ~Owned() override { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    auto* button = CreateOwnedWindow<Owned>(
        [&](Owned& made) {
            return made.Create({&frame, {0, 0, 5, 5}});
        },
        &gone, &log);
    ASSERT_NE(button, nullptr);
    button->on_command = [&](int) {
        // Destroying the frame destroys the button whose handler is still running. The object, and
        // with it this lambda, must survive until the handler returns; only after Send is the flag
        // expected to be set.
        frame.Destroy();  // takes the button with it, from inside its own handler
        EXPECT_FALSE(gone);
        return true;
    };
    button->Send(msg::kCommand, CommandParam(1));
    EXPECT_TRUE(gone);
    // The child is a member of the fixture, so it is not deleted, but its window went with the
    // frame.
    EXPECT_FALSE(child.Alive());
}

}  // namespace
}  // namespace plat
