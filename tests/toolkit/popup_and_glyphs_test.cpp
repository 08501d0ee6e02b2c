#include <vector>

#include "platform/gfx/blit.h"
#include "toolkit/dialog/message_popup.h"
#include "toolkit/glyphs/glyph_font.h"
#include "ui_fixture.h"

namespace tk {
namespace {

// The main window under the popup: a plain grey desktop that counts paints.
class Desktop : public plat::Window {
public:
    int paints = 0;
    std::vector<plat::Point> presses;

protected:
    void OnPaint(plat::Canvas&) override { ++paints; }
    void OnButtonDown(plat::Point p, unsigned) override { presses.push_back(p); }
};

// Samples the fade after every tick.
class WatchedPopup : public CMessagePopup {
public:
    using CMessagePopup::CMessagePopup;
    std::vector<int> alphas;
    std::vector<plat::Pixel> shadow_samples;
    int ticks = 0;

protected:
    void OnTimer(int timer_id) override {
        ++ticks;
        CMessagePopup::OnTimer(timer_id);
        if (!Alive() || fade.holding() || fade.alpha() < 10) return;  // the closing tick draws nothing
        alphas.push_back(fade.alpha());
        const auto own = ReadPixels(ClientRect());
        shadow_samples.push_back(own.At(355, 20));
        shadow_samples.push_back(own.At(200, 32));
    }
};

class PopupTest : public test::UiTest {
protected:
    PopupTest() {
        AddFace("message", 355, 32, 0x20A040);
        resources.AddScript("message", "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n");
        plat::WindowParams params;
        params.rect = {0, 0, 800, 600};
        params.background = plat::Rgb(200, 200, 200);
        desktop.Create(params);
        session.RunUntilIdle();
    }
    Desktop desktop;
};

TEST_F(PopupTest, HoldsHalfASecondFadesAndClosesAfterOnePointSevenFiveSeconds) {
    WatchedPopup popup("Check!", {0, 0}, &desktop);
    const int64_t start = session.Now();
    EXPECT_EQ(popup.DoModal(), IDOK);
    EXPECT_EQ(session.Now() - start, 1750);
    EXPECT_EQ(popup.ticks, 35);
    ASSERT_EQ(popup.alphas.size(), 24u);
    EXPECT_EQ(popup.alphas.front(), 245);
    EXPECT_EQ(popup.alphas.back(), 15);
    for (plat::Pixel p : popup.shadow_samples) EXPECT_EQ(p, plat::Rgb(0, 0, 0));
    // the background was taken from the desktop, not from the popup itself
    EXPECT_EQ(popup.background_snapshot.At(10, 10), plat::Rgb(200, 200, 200));
}

TEST_F(PopupTest, NoticeIsReadableBelowItsLabelRectangle) {
    CMessagePopup popup("Check!", {0, 0}, &desktop);
    ASSERT_TRUE(popup.CreateModeless());
    session.RunUntilIdle();
    const CSkinStatic& label = *popup.statics[0];
    EXPECT_EQ(label.rect, (Rect{35, 3, 342, 10}));
    EXPECT_EQ(label.GetRect(), (Rect{35, 3, 342, 10}));
    // some text-coloured pixels lie below the 7-pixel rectangle
    const auto pixels = popup.ReadPixels(popup.ClientRect());
    int green_below = 0;
    for (int y = 10; y < 32; ++y)
        for (int x = 35; x < 342; ++x)
            if (pixels.At(x, y) == plat::Rgb(45, 255, 0)) ++green_below;
    EXPECT_GT(green_below, 10);
}

TEST_F(PopupTest, EscapeEndsItWithCancel) {
    CMessagePopup popup("Stalemate!", {0, 0}, &desktop);
    session.Backend().Schedule(session.Now() + 120, {plat::InputEvent::Kind::KeyDown, {}, plat::Key::Escape, 0, 27});
    const int64_t start = session.Now();
    EXPECT_EQ(popup.DoModal(), IDCANCEL);
    EXPECT_LT(session.Now() - start, 200);
}

// A press ends the notice at once and reaches the window under it, on the
// notice or beside it: the player's next move is never swallowed.
TEST_F(PopupTest, APressEndsItAndGoesThroughToTheWindowUnderIt) {
    for (plat::Point at : {plat::Point{600, 400}, plat::Point{300, 190}}) {  // beside, on the notice
        desktop.presses.clear();
        CMessagePopup popup("Check!", {0, 0}, &desktop);
        session.Backend().Schedule(session.Now() + 120, {plat::InputEvent::Kind::ButtonDown, at});
        const int64_t start = session.Now();
        EXPECT_EQ(popup.DoModal(), IDCANCEL);
        EXPECT_LT(session.Now() - start, 200);
        session.RunUntilIdle();
        EXPECT_EQ(desktop.presses, std::vector<plat::Point>{at});
        session.Backend().Schedule(session.Now() + 1, {plat::InputEvent::Kind::ButtonUp, at});
        session.RunFor(2);
    }
}

TEST_F(PopupTest, ActivationRedrawsTheMainWindow) {
    CMessagePopup popup("Draw!", {0, 0}, &desktop);
    ASSERT_TRUE(popup.CreateModeless());
    session.RunUntilIdle();
    const int before = desktop.paints;
    popup.Send(plat::msg::kAppActivate, 1);
    EXPECT_GT(desktop.paints, before);
}

class GlyphFontTest : public test::UiTest {
protected:
    GlyphFontTest() {
        // column x of the strip has red = x: a glyph shows where it was cut
        resources.AddJpeg("digits",
                          test::EncodeJpeg(196, 16, 3, [](int x, int) { return static_cast<uint32_t>(x) << 16; }));
        resources.AddJpeg("digits_", test::GreyJpeg(196, 16, 255));
        resources.AddScript("DIGITS",
                            "digits digits_\r\nA 0\r\nB 10\r\nC 20\r\nD 30\r\nE 40\r\nF 49\r\nG 57\r\nH 67\r\n1 76\r\n"
                            "2 84\r\n3 93\r\n4 102\r\n5 111\r\n6 120\r\n7 128\r\n8 137\r\n9 146\r\n0 155\r\n- 164\r\n"
                            ": 171\r\nO 178\r\n* 186\r\n");
    }
};

TEST_F(GlyphFontTest, DrawsEachGlyphFromItsStripColumnsAtSixPixelSteps) {
    CGlyphFont font;
    font.Load("digits");  // resource names match without regard to case
    EXPECT_EQ(font.GetHeight(), 16);
    ASSERT_EQ(font.glyph_offsets.back(), 196);
    plat::Surface surface(Size{60, 16}, plat::Rgb(0, 0, 255));
    plat::Canvas canvas(surface);
    const std::string text = "12:05";
    font.DrawText(0, 0, text, canvas);
    EXPECT_EQ(text, "12:05");  // the caller's text is not changed
    struct Case {
        int x;
        int strip_column;
    };
    // each later glyph overlaps the previous one from its pen position on
    const Case cases[] = {{0, 76}, {5, 81}, {6, 84}, {12, 171}, {18, 155}, {24, 111}, {31, 118}};
    for (const Case& c : cases) EXPECT_NEAR(plat::RedOf(surface.At(c.x, 8)), c.strip_column, 4) << c.x;
    EXPECT_EQ(surface.At(32, 8), plat::Rgb(0, 0, 255));  // nothing after the last glyph
}

TEST_F(GlyphFontTest, MissingScriptIsReported) {
    CGlyphFont font;
    font.Load("NOFONT");
    EXPECT_EQ(resources.messages, std::vector<std::string>{"can't find resources: NOFONT"});
    EXPECT_EQ(font.GetHeight(), -1);
    plat::Surface surface(Size{10, 10});
    plat::Canvas canvas(surface);
    font.DrawText(0, 0, "12", canvas);  // draws nothing, no crash
}

}  // namespace
}  // namespace tk
