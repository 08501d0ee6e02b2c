// Screenshots of a sample dialog with every control kind, the notice popup
// and the standard file dialog, written to <build>/gallery/ for review by eye.
#include <filesystem>

#include "platform/dialogs/file_chooser.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "toolkit/dialog/message_popup.h"
#include "ui_fixture.h"

namespace tk {
namespace {

// An uncompressed 24-bit BMP of one colour.
std::vector<uint8_t> Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    const int stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out(54 + static_cast<size_t>(stride * h), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    out[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &out[54 + static_cast<size_t>(y * stride + x * 3)];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return out;
}

// Artwork drawn here: a vertical gradient with an optional caption.
std::vector<uint8_t> Art(int w, int h, plat::Pixel top, plat::Pixel bottom, const std::string& caption = "",
                         plat::Pixel ink = plat::Rgb(255, 255, 255)) {
    plat::Surface s(Size{w, h});
    plat::Canvas canvas(s);
    for (int y = 0; y < h; ++y) {
        const int t = h > 1 ? y * 255 / (h - 1) : 0;
        auto mix = [&](int a, int b) { return (a * (255 - t) + b * t) / 255; };
        plat::Fill(canvas, Rect{0, y, w, y + 1},
                   plat::Rgb(mix(plat::RedOf(top), plat::RedOf(bottom)), mix(plat::GreenOf(top), plat::GreenOf(bottom)),
                             mix(plat::BlueOf(top), plat::BlueOf(bottom))));
    }
    if (!caption.empty()) {
        const plat::Font& font = *plat::Font::Default();
        const Size size = plat::MeasureText(font, caption);
        plat::DrawText(canvas, {(w - size.width) / 2, (h - size.height) / 2}, caption, font, plat::TextStyle(ink));
    }
    return test::EncodeJpeg(w, h, 3, [&](int x, int y) { return s.At(x, y) & 0xFFFFFF; });
}

class Gallery : public test::UiTest {
protected:
    Gallery() {
        std::filesystem::create_directories(out_);
        resources.AddJpeg("gface", Art(420, 300, plat::Rgb(24, 40, 88), plat::Rgb(70, 110, 170)));
        auto button = [&](const std::string& name, const std::string& caption, bool disabled = false) {
            resources.AddJpeg(
                name, Art(90, 24, plat::Rgb(250, 210, 90), plat::Rgb(200, 120, 20), caption, plat::Rgb(40, 20, 0)));
            resources.AddJpeg(name + "_", Art(90, 24, plat::Rgb(90, 120, 200), plat::Rgb(30, 50, 120), caption));
            if (disabled)
                resources.AddJpeg(name + "D", Art(90, 24, plat::Rgb(150, 150, 150), plat::Rgb(100, 100, 100), caption,
                                                  plat::Rgb(60, 60, 60)));
        };
        button("PLAYOK", "Play");
        button("QUITCANCEL", "Cancel");
        button("WHITE", "White");
        button("BLACK", "Black");
        button("SOUND", "Sound");
        button("PIECE", "Disabled", true);
        resources.AddJpeg("THUMB", Art(14, 6, plat::Rgb(255, 255, 255), plat::Rgb(180, 180, 180)));
        resources.AddJpeg("preview", test::EncodeJpeg(48, 48, 3, [](int x, int y) {
                              return ((x / 6 + y / 6) % 2) ? 0xE8D0A0u : 0x805030u;
                          }));
        resources.Add("BITMAP", 145, Bmp(12, 8, 230, 200, 90));
        resources.AddJpeg("LOAD", Art(150, 10, plat::Rgb(60, 60, 60), plat::Rgb(40, 40, 40)));
        resources.AddJpeg("LOAD_", Art(150, 10, plat::Rgb(120, 230, 120), plat::Rgb(30, 150, 30)));
        resources.AddScript("gallery",
                            "face gface 190 150\r\n"
                            "static title 10 4 410 11 255 230 120\r\n"
                            "jbut PLAYOK 2001 310 260\r\n"
                            "jbut QUITCANCEL 2002 210 260\r\n"
                            "jbut radio WHITE 2003 10 40\r\n"
                            "jbut radio BLACK 2004 10 70\r\n"
                            "jbut check SOUND 2005 10 100\r\n"
                            "jbutd PIECE 2006 10 130\r\n"
                            "edit NAME 0 2010 110 40 250 58 0 0 0 250 250 235\r\n"
                            "edit PASS1 0 2011 110 66 250 84 0 0 0 250 250 235\r\n"
                            "edit RATING 1 2012 110 92 250 110 60 60 60 210 210 210\r\n"
                            "listbox 110 120 380 240 5 13 75 180 181 52 153 136 127 186 31 57 THUMB 384 120 402 240\r\n"
                            "image preview 300 40\r\n"
                            "progress LOAD 2040 10 270\r\n"
                            "text clock 10 160 90 180 preview 0123456789 6 9\r\n");
        AddFace("message", 355, 32, 0x1E3C64);
        resources.AddScript("message", "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n");
        plat::WindowParams params;
        params.rect = {0, 0, 800, 600};
        params.background = plat::Rgb(40, 70, 40);
        desktop.Create(params);
    }

    std::string Shot(const char* name) { return (out_ / name).string(); }

    plat::Window desktop;
    std::filesystem::path out_ = std::filesystem::path(QV_BUILD_DIR) / "gallery";
};

TEST_F(Gallery, SkinnedDialogWithEveryControlKind) {
    CSkinDialog dialog("gallery", {0, 0}, &desktop, true, 3);
    dialog.PresetChecked(2003);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetStaticText("title", "Every control kind");
    dialog.SetEditText("NAME", "Anna Petrova");
    dialog.SetEditText("PASS1", "secret");
    dialog.SetEditText("RATING", "1500 (read-only)");
    dialog.FindButton("SOUND", 0)->state = 1;
    dialog.FindButton("PIECE", 0)->SetDisabledLook();
    dialog.FillListBox(0, {"Local server  ", "Club server 0", "Tournament hall  ", "Offline box 0"});
    dialog.list_boxes[0]->SetSelection(2);
    dialog.progress_bars[0]->SetValue(6, 10);
    CScrollThumb thumb;
    ASSERT_TRUE(thumb.Create(Rect{392, 40, 405, 110}, &dialog, &dialog.face_image));
    plat::SetKeyboardFocus(dialog.edits[0].get());
    dialog.Redraw();
    session.RunUntilIdle();
    ASSERT_TRUE(session.SaveScreenshot(Shot("skinned_dialog.png")));
    EXPECT_TRUE(std::filesystem::file_size(Shot("skinned_dialog.png")) > 1000);
}

TEST_F(Gallery, NoticeHalfwayThroughItsFade) {
    CMessagePopup popup("Checkmate!", {0, 0}, &desktop);
    ASSERT_TRUE(popup.CreateModeless());
    session.RunFor(50 * 10);
    ASSERT_TRUE(session.SaveScreenshot(Shot("notice_held.png")));
    session.RunFor(50 * 12);
    ASSERT_TRUE(session.SaveScreenshot(Shot("notice_fading.png")));
}

TEST_F(Gallery, StandardFileDialog) {
    plat::FileDialogOptions options;
    options.mode = plat::ChooserMode::Save;
    options.title = "Save As";
    options.filter_label = "Board file (*.zqd)";
    options.pattern = "*.zqd";
    options.file_name = "*.zqd";
    options.folder = QV_SOURCE_DIR;
    plat::FileChooser chooser(options);
    ASSERT_TRUE(chooser.Open());
    chooser.list().SetSelection(1);
    session.RunUntilIdle();
    ASSERT_TRUE(session.SaveScreenshot(Shot("file_dialog.png")));
}

}  // namespace
}  // namespace tk
