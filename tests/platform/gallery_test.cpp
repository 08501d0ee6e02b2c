/*
 * Draws a scene of overlapping windows on an 800 by 600 headless screen, probes its pixels and
 * saves two pictures. A full-screen window lies at the back, a dialog with a cut outline over it,
 * and a message box on top. The box is shown by a call that returns only once it is answered, so
 * its checks run from a timer of the back window started beforehand. A second box object, never
 * created as a window, supplies the expected layout.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/blend.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"
#include "platform/ui/headless.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/window_system.h"
#include "screen_probe.h"

// Composed windows checked for what they show; the screenshots also go to
// <build>/gallery for review by eye.

namespace plat {
namespace {

constexpr Pixel kPanel = Rgb(196, 178, 140);

// The message box, centred on the screen: its caption on the bar, its text
// on the panel and each button at its place with its label.
void ExpectMessageBoxDrawn(const Surface& screen, const MessageBoxWindow& probe) {
    // The probe is asked for its layout only. The centring below uses integer division, so an odd
    // difference rounds down: a box 301 wide on a screen of 800 starts at 249.
    const Size box = probe.PreferredSize();
    const Point at{(screen.Width() - box.width) / 2, (screen.Height() - box.height) / 2};
    const Rect caption = Rect{2, 2, box.width - 2, message_box::kCaptionHeight}.Offset(at);
    EXPECT_GT(probe::ShareNear(screen, caption, message_box::kCaptionBar), 0.6);
    EXPECT_GT(probe::CountNear(screen, caption, message_box::kCaptionText, 40), 20);
    const Rect text = Rect{2, message_box::kCaptionHeight + 2, box.width - 2, probe.ButtonRect(0).top - 2}.Offset(at);
    EXPECT_GT(probe::ShareNear(screen, text, message_box::kPanel), 0.6);
    EXPECT_GT(probe::CountNear(screen, text, message_box::kText, 40), 50);
    EXPECT_EQ(probe::InkBands(screen, text, message_box::kPanel), 1);
    for (size_t i = 0; i < probe.ButtonCount(); ++i) {
        const Rect button = probe.ButtonRect(i).Offset(at);
        EXPECT_EQ(screen.At(button.left, button.top), message_box::kButtonEdge) << "button " << i;
        // The label covers part of the face, so half the area in the face colour is enough, while
        // the corner pixel above must match exactly.
        EXPECT_GT(probe::ShareNear(screen, button, message_box::kButtonFace), 0.5) << "button " << i;
        const Rect label{button.left + 5, button.top + 5, button.right - 5,
                         button.bottom - 5};  // inside the focus mark
        EXPECT_GT(probe::CountNear(screen, label, message_box::kText, 40), 10) << "button " << i;
    }
}

class Face : public Window {
protected:
    void OnPaint(Canvas& c) override {
        Rect r = ClientRect();
        // One strip per pixel row makes the gradient: row 0 is (0, 6, 33) and row 599 is (0, 55,
        // 152), so no channel passes 255 at this height.
        for (int y = 0; y < r.bottom; ++y) Fill(c, {0, y, r.right, y + 1}, Rgb(0, 6 + y / 12, 33 + y / 5));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                Fill(c, Rect::FromSize({40 + col * 40, 120 + row * 40}, {40, 40}),
                     (row + col) % 2 ? Rgb(118, 84, 52) : Rgb(226, 204, 160));
        FontRef title = Font::FromPoints("Times New Roman", 24, true);
        DrawText(c, {r.right / 2, 30}, "Quorvel", *title, {Rgb(236, 220, 170), std::nullopt, TextAlign::Centre});
        DrawText(c, {40, 460}, "White to move", *Font::Default(), {Rgb(220, 220, 220)});
    }
};

// A skinned-style dialog: its face, a one-pixel shadow and the 8-point region.
class ShapedDialog : public Window {
public:
    static constexpr int kShadow = 4;
    Size face{340, 200};

protected:
    void OnPaint(Canvas& c) override {
        Fill(c, Rect::FromSize(face), kPanel);
        // With the default face this strip covers x 340 to 344 and y 4 to 204, the next one x 4 to
        // 340 and y 200 to 204. The two 4 by 4 corners left unpainted are the ones Outline cuts
        // away.
        Fill(c, {face.width, kShadow, face.width + kShadow, face.height + kShadow}, Rgb(0, 0, 0));
        Fill(c, {kShadow, face.height, face.width, face.height + kShadow}, Rgb(0, 0, 0));
        Surface glow({120, 30}, Rgb(255, 240, 200));
        Blend(c, {20, 140, 140, 170}, glow.View(), glow.Bounds(), 128, AlphaSource::Constant);
        DrawText(c, {20, 20}, "Times New Roman, 12 points:", *Font::FromPoints("Times New Roman", 12),
                 {Rgb(30, 20, 10)});
        DrawText(c, {20, 44}, "The quick brown fox \x80 \xE9", *Font::FromPoints("Times New Roman", 12),
                 {Rgb(30, 20, 10)});
        DrawText(c, {20, 80}, "Default font: Save position", *Font::Default(), {Rgb(30, 20, 10)});
        DrawText(c, {80, 146}, "glow", *Font::Default(), {Rgb(30, 20, 10), std::nullopt, TextAlign::Centre});
        DrawFocusRect(c, {18, 78, 260, 98});
    }
};

// Walks the edge clockwise. For 340 by 200 and s = 4 it goes (0,0), (340,0), (340,4), (344,4),
// (344,204), (4,204), (4,200), (0,200), leaving out the top right and bottom left corners.
std::vector<Point> Outline(Size f, int s) {
    int w = f.width, h = f.height;
    return {{0, 0}, {w, 0}, {w, s}, {w + s, s}, {w + s, h + s}, {s, h + s}, {s, h}, {0, h}};
}

TEST(GalleryTest, MessageBoxOverAFaceWithAShapedDialogAndTextInBothFonts) {
    std::string folder = std::string(QV_BUILD_DIR) + "/gallery";
    std::filesystem::create_directories(folder);
    HeadlessSession session({800, 600});
    Face face;
    ASSERT_TRUE(face.Create({nullptr, {0, 0, 800, 600}}));
    ShapedDialog dialog;
    Size size{dialog.face.width + ShapedDialog::kShadow, dialog.face.height + ShapedDialog::kShadow};
    ASSERT_TRUE(dialog.Create({nullptr, Rect::FromSize({380, 90}, size)}));
    dialog.SetRegion(Region::FromPolygon(Outline(dialog.face, ShapedDialog::kShadow), FillRule::Winding));
    session.RunUntilIdle();
    ASSERT_TRUE(session.SaveScreenshot(folder + "/dialog.png"));
    const Surface& screen = session.Backend().Screen();
    EXPECT_EQ(screen.At(385, 95), kPanel);
    // Dialog point (341, 1) is outside the region, so the face must show there. The face starts at
    // the desktop's origin, which lets ReadPixels take the same coordinates.
    EXPECT_EQ(screen.At(380 + 340 + 1, 90 + 1), face.ReadPixels({721, 91, 722, 92}).At(0, 0));  // cut corner
    EXPECT_EQ(screen.At(380 + 341, 90 + 100), Rgb(0, 0, 0));                                    // shadow

    // Must be started before ShowMessageBox, which blocks. The handler stops its own timer so that
    // the checks run once, and its Enter is what lets the blocked call return.
    face.StartTimer(1, 50, [&](Window& w, int id) {
        w.StopTimer(id);
        EXPECT_TRUE(session.SaveScreenshot(folder + "/message_box.png"));
        MessageBoxWindow layout("Cant find resourse help,type TXT", "Quorvel", MessageBoxButtons::OkCancel);
        ExpectMessageBoxDrawn(session.Backend().Screen(), layout);
        session.PressKey(Key::Enter, 0, 13);
    });
    EXPECT_EQ(ShowMessageBox("Cant find resourse help,type TXT", "Quorvel", MessageBoxButtons::OkCancel),
              MessageBoxResult::Ok);
}

}  // namespace
}  // namespace plat
