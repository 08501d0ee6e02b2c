/*
 * Checks who deletes a window made by CreateOwnedWindow, and when. Counted raises a counter in its
 * destructor; the tests make such windows under a frame or at top level, make creation fail in
 * several ways, or destroy a parent, then compare the counter and the frame's child list with what
 * should remain.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {
namespace {

// Counts its deletions, so a leak or a second delete shows.
class Counted : public Window {
public:
    // The counter is written from the destructor, so it must outlive the window.
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }

private:
    int* deletions_;
};

// The session is declared first, so it exists before the frame and is destroyed after it.
struct OwnedWindowTest : ::testing::Test {
    HeadlessSession session{{200, 100}};
    Window frame;
    int deletions = 0;

    void SetUp() override { ASSERT_TRUE(frame.Create({nullptr, {0, 0, 200, 100}})); }
    bool MakeChild(Counted& made) { return made.Create({&frame, {0, 0, 10, 10}}); }
};

TEST_F(OwnedWindowTest, CreationThatFailsLeavesNothingBehind) {
    // "create" stands in for the caller's creation step and "made" says whether a window should
    // come out of it. A result of true is not enough: the last two cases claim success without a
    // live window and must still yield null.
    struct Case {
        const char* what;
        std::function<bool(OwnedWindowTest&, Counted&)> create;
        bool made;
    };
    const Case cases[] = {
        {"window made", [](OwnedWindowTest& t, Counted& c) { return t.MakeChild(c); }, true},
        {"refused before the window", [](OwnedWindowTest&, Counted&) { return false; }, false},
        {"refused after the window",
         [](OwnedWindowTest& t, Counted& c) {
             t.MakeChild(c);
             return false;
         },
         false},
        {"success claimed, no window", [](OwnedWindowTest&, Counted&) { return true; }, false},
        {"window gone again",
         [](OwnedWindowTest& t, Counted& c) {
             t.MakeChild(c);
             c.Destroy();
             return true;
         },
         false},
    };
    for (const Case& c : cases) {
        // The window from the successful case stays in the frame, so the counter and the child
        // count are taken afresh for each case.
        deletions = 0;
        const size_t children = frame.Children().size();
        Counted* window = CreateOwnedWindow<Counted>([&](Counted& made) { return c.create(*this, made); }, &deletions);
        EXPECT_EQ(window != nullptr, c.made) << c.what;
        // Exactly 1 on failure catches both a leak (0) and a second delete (2), even where the
        // callback had already destroyed the window itself.
        EXPECT_EQ(deletions, c.made ? 0 : 1) << c.what;
        EXPECT_EQ(frame.Children().size(), children + (c.made ? 1 : 0)) << c.what;
    }
}

TEST_F(OwnedWindowTest, ThePartsOfATreeGoWithIt) {
    Counted* panel = CreateOwnedWindow<Counted>([&](Counted& made) { return MakeChild(made); }, &deletions);
    ASSERT_NE(panel, nullptr);
    const auto in_panel = [&](Counted& made) { return made.Create({panel, {0, 0, 5, 5}}); };
    Counted* inner = CreateOwnedWindow<Counted>(in_panel, &deletions);
    ASSERT_NE(inner, nullptr);
    inner->Destroy();
    EXPECT_EQ(deletions, 1);
    // A second inner window replaces the destroyed one, so the frame takes two windows with it: 1
    // deletion so far, plus the panel and this child, makes 3.
    ASSERT_NE(CreateOwnedWindow<Counted>(in_panel, &deletions), nullptr);
    frame.Destroy();  // the panel and its child go with it
    EXPECT_EQ(deletions, 3);
}

// A top-level window the tree owns goes when the window system stops.
TEST(OwnedTopLevelWindow, GoesWithTheWindowSystem) {
    int deletions = 0;
    {
        // The inner scope ends the session while the counter is still alive to be read.
        HeadlessSession session{{200, 100}};
        ASSERT_NE(CreateOwnedWindow<Counted>(
                      [](Counted& made) {
                          return made.Create({nullptr, {0, 0, 50, 50}});
                      },
                      &deletions),
                  nullptr);
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace plat
