#include <gtest/gtest.h>

#include <sstream>

#include "app/document/chess.h"
#include "app/face/blink_view.h"
#include "app/face/clock.h"
#include "app/face/digits_view.h"
#include "app/face/figures_view.h"
#include "app/face/log_view.h"
#include "app/face/main_frame.h"
#include "app/face/player_info_view.h"
#include "app_fixture.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

using plat::Point;
using plat::Rect;
using plat::Size;

// Half of the spare space goes to the left and top, rounded down: 1921 - 800 leaves 1121, so the
// face starts at 560, and 1081 - 600 leaves 481, so it starts at 240. The face keeps its full
// 800x600 size in each case.
TEST(FaceGeometry, FaceIsCentredWithWholePixels) {
    struct Case {
        Size desktop;
        Rect face;
    } cases[] = {
        {{1024, 768}, {112, 84, 912, 684}},
        {{800, 600}, {0, 0, 800, 600}},
        {{1921, 1081}, {560, 240, 1360, 840}},
    };
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::FaceRect(c.desktop, {800, 600}), c.face);
}

// The caption area counts from the window's corner; its right and bottom
// edges are outside.
TEST(FaceGeometry, CaptionAreaEdges) {
    struct Case {
        Point p;
        bool caption;
    } cases[] = {{{661, 40}, true}, {{0, 0}, true}, {{662, 40}, false}, {{10, 41}, false}};
    // The four points pin both edges to the pixel: x 661 is inside and 662 outside, y 40 is inside
    // and 41 outside.
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::kCaptionArea.Contains(c.p), c.caption) << c.p.x << "," << c.p.y;
}

// Tests hold their frame in a local variable, so it is destroyed before the document, store and
// session it refers to.
class FaceTest : public ::testing::Test {
protected:
    BoardViewMaker Maker() {
        // The lambda keeps the fixture pointer and hands out the address of its document, so a
        // frame built with it must not outlive the fixture. It reads just the first two numbers of
        // the line, as face coordinates, and origin moves them to the desktop.
        return [this](plat::Window& frame, std::string_view line, Point origin) -> plat::ViewWindow* {
            std::istringstream in{std::string(line)};
            Point at;
            in >> at.x >> at.y;
            ++boards_made;
            return test::StandInView::Make(frame, Rect::FromSize(at, {400, 400}).Offset(origin), &document);
        };
    }
    std::unique_ptr<CMainFrame> Build(bool expect_success = true) {
        auto frame = std::make_unique<CMainFrame>(settings.store, document, Maker());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The frame comes back even when creation failed.
        EXPECT_EQ(frame->CreateFrame(plat::DesktopSize()), expect_success);
        return frame;
    }

    // Declaration order matters: the document is constructed from settings.store, so settings must
    // stand above it, and the session, declared first, is destroyed last.
    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    Chess document{settings.store};
    int boards_made = 0;
};

TEST_F(FaceTest, DeliveredScriptBuildsTwentyOneButtonsSixViewsAndTheIndicator) {
    auto frame = Build();
    // Desktop position of the face's corner. The expected positions below are relative to the
    // face, so NEW_GAME at 696,160 is found at 808,244.
    const Point o{112, 84};
    EXPECT_EQ(frame->face_rect(), (Rect{112, 84, 912, 684}));
    // Listed in creation order, since the loop compares index by index. SHOW_HINT and ACCEPT share
    // one position, which works because they are not visible together at the start.
    struct Expected {
        const char* name;
        int id;
        Point at;
    } expected[] = {
        {"NEW_GAME", 2010, {696, 160}},  {"LOAD_GAME", 2008, {696, 174}},  {"SAVE_GAME", 2012, {696, 189}},
        {"EXIT", 2000, {696, 203}},      {"UNDO_MOVE", 2046, {696, 431}},  {"REDO_MOVE", 2047, {696, 445}},
        {"HILIGHT", 2055, {696, 479}},   {"SHOW_HINT", 2004, {696, 493}},  {"ACCEPT", 2040, {696, 493}},
        {"ANOTHER", 2041, {696, 507}},   {"PREFERENCES", 2051, {44, 241}}, {"SEARCH", 2042, {44, 255}},
        {"NETWORK", 2014, {44, 270}},    {"SOUND_FX", 2053, {44, 284}},    {"VISUAL_FX", 2060, {44, 299}},
        {"2D_3D_VIEW", 2050, {44, 339}}, {"SKINS", 2054, {44, 353}},       {"ROTATE_BOARD", 2029, {44, 367}},
        {"SERVER", 2058, {44, 401}},     {"PAUSE", 2052, {44, 442}},       {"RULES_HELP", 2056, {44, 481}},
    };
    // Fatal on a mismatch, as the loop would otherwise index past the end of the buttons.
    ASSERT_EQ(frame->buttons().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const tk::CSkinButton& b = *frame->buttons()[i];
        EXPECT_EQ(b.name, expected[i].name);
        EXPECT_EQ(b.id, expected[i].id);
        EXPECT_EQ(b.ControlId(), expected[i].id);
        EXPECT_EQ(b.GetRect().TopLeft(), expected[i].at + o) << b.name;
        EXPECT_TRUE(b.glow) << b.name;
    }
    EXPECT_EQ(boards_made, 1);
    EXPECT_EQ(document.AttachedFrame(), frame.get());
    EXPECT_EQ(document.AttachedClock(), frame->clock_view());
    ASSERT_NE(frame->clock_view(), nullptr);
    EXPECT_EQ(frame->clock_view()->GetRect(), (Rect{70, 12, 150, 28}.Offset(o)));
    ASSERT_NE(frame->info_view(), nullptr);
    EXPECT_EQ(frame->info_view()->GetRect(), (Rect{77, 112, 142, 134}.Offset(o)));
    EXPECT_EQ(frame->view_count(), CMainFrame::kFaceViews);
    EXPECT_EQ(frame->ActiveView(), frame->board_view());
    ASSERT_NE(frame->log_view(), nullptr);
    EXPECT_EQ(frame->log_view()->GetRect(), (Rect{659, 237, 798, 421}.Offset(o)));
    EXPECT_EQ(frame->log_view()->ControlId(), 102);
    ASSERT_NE(frame->figures_view(), nullptr);
    EXPECT_EQ(frame->figures_view()->GetRect(), (Rect{52, 548, 774, 570}.Offset(o)));
    ASSERT_NE(frame->blink_view(), nullptr);
    EXPECT_EQ(frame->blink_view()->GetRect(), (Rect::FromSize(Point{2, 43} + o, {144, 13})));
    EXPECT_FALSE(frame->blink_view()->IsVisible());
    ASSERT_NE(frame->player_view(), nullptr);
    EXPECT_EQ(frame->player_view()->GetRect(), (Rect::FromSize(Point{7, 57} + o, {62, 54})));
    EXPECT_EQ(frame->player_view()->ControlId(), 120);
    // The hint's answers wait for a hint; SHOW_HINT holds their place.
    EXPECT_FALSE(frame->FindChild(2040)->IsVisible());
    EXPECT_FALSE(frame->FindChild(2041)->IsVisible());
    EXPECT_TRUE(frame->FindChild(2004)->IsVisible());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(resources.messages.empty()) << resources.messages.front();
}

TEST_F(FaceTest, ButtonFadeSettingSwitchesEveryGlowOff) {
    settings.store.WriteInt("visualfx/butfade", 0);
    auto frame = Build();
    // Without this the loops would pass on an empty face.
    ASSERT_FALSE(frame->buttons().empty());
    for (const auto& b : frame->buttons()) EXPECT_FALSE(b->glow) << b->name;
    // The key is written in the other letter case on purpose: the glow returns only if the store
    // treats both spellings as one setting. The existing buttons change when ApplyButtonFade is
    // called.
    settings.store.WriteInt("VISUALFX/BUTFADE", 1);
    frame->ApplyButtonFade();
    for (const auto& b : frame->buttons()) EXPECT_TRUE(b->glow) << b->name;
}

TEST_F(FaceTest, FrameFillsTheMarginAndCentresTheFace) {
    auto frame = Build();
    // Painting has to happen before the screen's pixels are read.
    frame->UpdateNow();
    const plat::Surface& screen = session.Backend().Screen();
    // The mask drops the top byte, so only the colour bits are compared. Both margin points lie
    // outside the face, which spans 112,84 to 912,684.
    EXPECT_EQ(screen.At(5, 5) & 0xFFFFFF, CMainFrame::kBackground & 0xFFFFFF);
    EXPECT_EQ(screen.At(1020, 760) & 0xFFFFFF, CMainFrame::kBackground & 0xFFFFFF);
    EXPECT_NE(screen.At(112 + 400, 84 + 5) & 0xFFFFFF, CMainFrame::kBackground & 0xFFFFFF);
}

// Four of the six required views. The cases add blink and info lines to reach six; one without
// blink stops at five, and one with a second blink reaches seven.
const char* const kViewLines =
    "display 148 11 1 board\r\n"
    "log 659 237 798 421 digits\r\n"
    "clock 70 12 150 28 675 12 755 28 digits\r\n"
    "figs 52 548 394 570 400 548 774 570\r\n";

// Damaged or unusual face scripts: the reader skips what it does not know,
// stops at the first read that fails, and the frame exists only with
// exactly six views.
TEST_F(FaceTest, FaceScriptVariants) {
    // The button count shows how far reading got: a dropped picture still lets the next jbut
    // through, while the over-long line loses its button although its first words are well formed.
    struct Case {
        const char* name;
        std::string script;
        bool created;
        size_t buttons;
    } cases[] = {
        {"unknown words are tried one by one",
         std::string("face FACE2D\r\nwobble 12 34\r\njbut EXIT 2000 696 203\r\n") + kViewLines +
             "blink anim\r\ninfo 77 112 142 134 digits\r\n",
         true, 1},
        {"a text line adds no view",
         std::string("text 10 10 100 20 0 0 0 hello\r\n") + kViewLines + "info 77 112 142 134 digits\r\n", false, 0},
        {"a damaged info line ends the script",
         std::string(kViewLines) + "blink anim\r\ninfo 77 x 142 134 digits\r\njbut EXIT 2000 696 203\r\n", false, 0},
        {"an over-long line is skipped",
         std::string("jbut EXIT 2000 696 203 ") + std::string(300, 'x') + "\r\n" + kViewLines +
             "blink anim\r\ninfo 77 112 142 134 digits\r\n",
         true, 0},
        {"a missing button picture drops that button",
         std::string("jbut NO_SUCH_PICTURE 2000 696 203\r\njbut EXIT 2000 696 203\r\n") + kViewLines +
             "blink anim\r\ninfo 77 112 142 134 digits\r\n",
         true, 1},
        {"a seventh view fails", std::string(kViewLines) + "blink anim\r\ninfo 77 112 142 134 digits\r\nblink anim\r\n",
         false, 0},
        {"no line end at all", std::string(kViewLines) + "blink anim\r\ninfo 77 112 142 134 digits", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resources.SetScript("BUTTONS", c.script);
        // Each frame is destroyed at the end of its pass, before the next one is created on the
        // same document.
        auto frame = std::make_unique<CMainFrame>(settings.store, document, Maker());
        EXPECT_EQ(frame->CreateFrame(plat::DesktopSize()), c.created);
        if (c.created) {
            EXPECT_EQ(frame->buttons().size(), c.buttons);
        }
    }
}

TEST_F(FaceTest, BlinkScriptWithoutPicturesFailsStartUp) {
    // The script gives a position but no picture lines, and that alone must make CreateFrame fail.
    resources.SetScript("anim", "animation 2 43\r\n");
    Build(false);
    resources.RemoveScript("BUTTONS");
    Build(false);
}

TEST_F(FaceTest, FrameEntryPointsReachTheirPanels) {
    auto frame = Build();
    // The blink view starts hidden, so both directions of the switch are checked.
    frame->SetThinking(true);
    EXPECT_TRUE(frame->blink_view()->IsVisible());
    frame->SetThinking(false);
    EXPECT_FALSE(frame->blink_view()->IsVisible());
    frame->SetInfoText("12");
    EXPECT_EQ(frame->info_view()->Text(), "12");
    frame->SetPlayer(engine::kBlack, kPlayerRemote);
    EXPECT_TRUE(frame->player_view()->IsVisible());
    frame->ShowFaceButton(cmd::kAcceptHint, true);
    EXPECT_TRUE(frame->FindChild(cmd::kAcceptHint)->IsVisible());
    // Gone with its window: the document no longer reaches it.
    frame.reset();
    EXPECT_EQ(document.AttachedFrame(), nullptr);
    EXPECT_EQ(document.AttachedClock(), nullptr);
}

}  // namespace
}  // namespace app
