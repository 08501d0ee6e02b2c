// A sample dialog with every control kind, the notice popup and the standard
// file dialog, checked for what a player sees of each; the screenshots go to
// <build>/gallery/ for review by eye as well.
#include <filesystem>

#include "platform/dialogs/file_chooser.h"
#include "platform/dialogs/plain_widgets.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/font.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "screen_probe.h"
#include "skin_dialog_probe.h"
#include "temp_dir.h"
#include "toolkit/dialog/message_popup.h"
#include "ui_fixture.h"

namespace tk {
namespace {

// An uncompressed 24-bit BMP of one colour.
std::vector<uint8_t> Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // BMP rows are padded to a multiple of four bytes. A row 12 pixels wide is 36 bytes already,
    // while 5 pixels would take 15 bytes and be padded to 16.
    const int stride = (w * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Zero-filling settles
    // the header fields not written below, such as the compression field, where zero means
    // uncompressed, and it also supplies the row padding. A 12 x 8 picture takes 54 + 36 * 8 = 342
    // bytes.
    std::vector<uint8_t> out(54 + static_cast<size_t>(stride * h), 0);
    // BMP numbers are little-endian, so the low byte goes first: 54 is stored as 36 00 00 00 in
    // hex.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    // A positive height means the rows run from the bottom up. With a single colour the row order
    // makes no difference to the result.
    put32(22, static_cast<uint32_t>(h));
    out[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels start after the headers, and each row starts at a multiple of the padded
            // stride, not of w * 3. Within a pixel the order is blue, green, red.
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
        // Runs from 0 in the first row to 255 in the last, so both end colours are reached
        // exactly. With h = 24, row 23 gives 23 * 255 / 23 = 255. A single row takes 0, which
        // avoids a division by zero.
        const int t = h > 1 ? y * 255 / (h - 1) : 0;
        // The two weights add up to 255, so the result stays between a and b. For 250 fading to
        // 200, t = 0 gives 250 and t = 255 gives 200.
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
    // The mask drops the byte above red, green and blue, which the encoder's callback does not
    // need. JPEG is lossy, so the tests compare the screen with the decoded pictures that the
    // controls hold rather than with the colours drawn here.
    return test::EncodeJpeg(w, h, 3, [&](int x, int y) { return s.At(x, y) & 0xFFFFFF; });
}

// Fixture for the three screenshots. Its constructor registers the artwork and layout scripts by
// name, then opens the desktop window that the dialogs get as parent. The tests repeat colours and
// positions from the scripts, so a number changed here has to be changed in the checks too.
class Gallery : public test::UiTest {
protected:
    Gallery() {
        // out_ is declared at the end of the class but is set before this body runs, so it can be
        // used here. The folder has to exist before a test saves a screenshot into it.
        std::filesystem::create_directories(out_);
        resources.AddJpeg("gface", Art(420, 300, plat::Rgb(24, 40, 88), plat::Rgb(70, 110, 170)));
        // Registers the picture set of a button: the plain name, the name with an underscore and,
        // on request, the name with a D for the disabled look.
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
        // The one button with a third picture, matching its jbutd line in the script below; the
        // other buttons use jbut and have two.
        button("PIECE", "Disabled", true);
        resources.AddJpeg("THUMB", Art(14, 6, plat::Rgb(255, 255, 255), plat::Rgb(180, 180, 180)));
        // A checkerboard of 6-pixel squares, eight to a side. Pixel (0, 0) gives an even sum and
        // the dark colour, pixel (6, 0) an odd one and the light colour.
        resources.AddJpeg("preview", test::EncodeJpeg(48, 48, 3, [](int x, int y) {
                              return ((x / 6 + y / 6) % 2) ? 0xE8D0A0u : 0x805030u;
                          }));
        resources.Add("BITMAP", 145, Bmp(12, 8, 230, 200, 90));
        resources.AddJpeg("LOAD", Art(150, 10, plat::Rgb(60, 60, 60), plat::Rgb(40, 40, 40)));
        resources.AddJpeg("LOAD_", Art(150, 10, plat::Rgb(120, 230, 120), plat::Rgb(30, 150, 30)));
        // The order of lines matters to the test, which reaches edits by index: NAME is edits[0],
        // PASS1 edits[1] and RATING edits[2]. An edit line gives name, read-only flag, id,
        // rectangle, text colour and background colour. The listbox line gives its rectangle, then
        // the background, text, flag and selection colours, the thumb picture and the bar's
        // rectangle.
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
        // The notice test spells this face colour out again as 0x1E, 0x3C, 0x64 and the text
        // colour below as 45, 255, 0, so they have to stay in step.
        AddFace("message", 355, 32, 0x1E3C64);
        resources.AddScript("message", "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n");
        plat::WindowParams params;
        params.rect = {0, 0, 800, 600};
        // Checks on the dialog's cut corners and on the fading notice look for this colour, so it
        // must differ clearly from black and from the faces.
        params.background = plat::Rgb(40, 70, 40);
        desktop.Create(params);
    }

    std::string Shot(const char* name) { return (out_ / name).string(); }

    plat::Window desktop;
    std::filesystem::path out_ = std::filesystem::path(QV_BUILD_DIR) / "gallery";
};

// Where a label's text shows: it may reach below the label's few rows.
Rect LabelArea(const CSkinStatic& label) {
    // Keeps the label's left, top and right edges and replaces its height. The title's script line
    // gives it rows 4 to 11, fewer than its text may need.
    const Rect r = probe::ScreenRect(label);
    return {r.left, r.top, r.right, r.top + probe::kLabelTextRows};
}

// The share of a control's pixels that must match the picture it shows.
constexpr double kWhole = 0.98;

TEST_F(Gallery, SkinnedDialogWithEveryControlKind) {
    CSkinDialog dialog("gallery", {0, 0}, &desktop, true, 3);
    // 2003 is the id of WHITE in the script. The choice is made before the dialog is created, and
    // the button table below expects WHITE to show picture 0 while BLACK, the other radio button,
    // shows picture 1.
    dialog.PresetChecked(2003);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetStaticText("title", "Every control kind");
    dialog.SetEditText("NAME", "Anna Petrova");
    dialog.SetEditText("PASS1", "secret");
    dialog.SetEditText("RATING", "1500 (read-only)");
    dialog.FindButton("SOUND", 0)->state = 1;
    dialog.FindButton("PIECE", 0)->SetDisabledLook();
    // Rows ending in 0 are expected in the flag colour further down and rows ending in blanks in
    // the text colour, so changing these endings changes the expected ink.
    dialog.FillListBox(0, {"Local server  ", "Club server 0", "Tournament hall  ", "Offline box 0"});
    dialog.list_boxes[0]->SetSelection(2);
    dialog.progress_bars[0]->SetValue(6, 10);
    // Declared after the dialog, so it is destroyed first, while the dialog it was given as parent
    // still exists.
    CScrollThumb thumb;
    ASSERT_TRUE(thumb.Create(Rect{392, 40, 405, 110}, &dialog, &dialog.face_image));
    plat::SetKeyboardFocus(dialog.edits[0].get());
    // The button state above was written straight into its field, so a redraw is asked for
    // explicitly. RunUntilIdle then lets the pending drawing finish before the screenshot is
    // taken.
    dialog.Redraw();
    session.RunUntilIdle();
    ASSERT_TRUE(session.SaveScreenshot(Shot("skinned_dialog.png")));
    // Held by reference and not copied: the password check at the end reads through it again after
    // a second round of drawing.
    const plat::Surface& screen = session.Backend().Screen();
    probe::ExpectSkinDialogDrawn(screen, dialog, "gallery");
    const Rect face = probe::ScreenRect(dialog);
    const Size size = dialog.face_image.GetSize();

    // The face between the controls, its shadow, and the desktop through
    // the cut corners of its region.
    EXPECT_GT(probe::ShareLike(screen, Rect::FromSize(face.TopLeft() + Point{10, 190}, {90, 60}),
                               dialog.face_image.AsSurface(), {10, 190}),
              kWhole);
    // The shadow is offset to the right and down. It is therefore black just past the middle of
    // the right edge and just below the bottom edge, while the desktop colour shows beside the top
    // right corner and below the bottom left one.
    EXPECT_TRUE(probe::Near(screen.At(face.left + size.width + 1, face.top + size.height / 2), plat::Rgb(0, 0, 0)));
    EXPECT_TRUE(probe::Near(screen.At(face.left + 10, face.top + size.height + 1), plat::Rgb(0, 0, 0)));
    EXPECT_TRUE(probe::Near(screen.At(face.left + size.width + 1, face.top + 1), plat::Rgb(40, 70, 40)));
    EXPECT_TRUE(probe::Near(screen.At(face.left + 1, face.top + size.height + 1), plat::Rgb(40, 70, 40)));

    // Each button shows the picture of its state: 0 pressed, 1 normal, 2 disabled.
    const struct {
        const char* name;
        size_t picture;
    } buttons[] = {{"WHITE", 0}, {"BLACK", 1}, {"SOUND", 0}, {"PIECE", 2}, {"PLAYOK", 1}};
    for (const auto& b : buttons) {
        const CSkinButton& button = *dialog.FindButton(b.name, 0);
        // A 90 x 24 button has 2160 pixels, so at least 2117 of them must match the picture of the
        // expected state.
        EXPECT_GT(probe::ShareLike(screen, probe::ScreenRect(button), button.pictures[b.picture].AsSurface()), kWhole)
            << b.name;
    }

    // Title and edits: ink where there is text, none past its end.
    const Rect title = LabelArea(*dialog.statics[0]);
    EXPECT_GT(probe::CountNear(screen, title, plat::Rgb(255, 230, 120), 40), 20);
    const Rect name = probe::ScreenRect(*dialog.edits[0]);
    // The background colour from NAME's script line; PASS1 uses the same one, so the password
    // check can reuse it.
    const plat::Pixel paper = plat::Rgb(250, 250, 235);
    // The edit is 140 pixels wide. The text has to leave ink in the first 40 columns and must end
    // before the last 50.
    EXPECT_GT(probe::Ink(screen, {name.left, name.top, name.left + 40, name.bottom}, paper), 20);
    EXPECT_EQ(probe::Ink(screen, {name.right - 50, name.top, name.right, name.bottom}, paper), 0);

    // The list: its rows in their colours, the selected one in the selection's.
    const CSkinListBox& list = *dialog.list_boxes[0];
    const plat::Pixel back = plat::Rgb(5, 13, 75), text = plat::Rgb(180, 181, 52), flag = plat::Rgb(153, 136, 127),
                      selection = plat::Rgb(186, 31, 57);
    const struct {
        int row;
        plat::Pixel fill, ink;
    } rows[] = {{0, back, text}, {1, back, flag}, {2, selection, text}, {3, back, flag}};
    // RowRect counts from the list's own corner and is moved to desktop coordinates to be compared
    // with the screen. Its result is used unchecked, so the table may name only rows the list
    // really has.
    for (const auto& r : rows) {
        const Rect row = list.RowRect(r.row)->Offset(list.ClientToDesktop({0, 0}));
        // The text covers part of the row, so a bit more than half in the fill colour is enough.
        EXPECT_GT(probe::ShareNear(screen, row, r.fill), 0.6) << "row " << r.row;
        EXPECT_GT(probe::CountNear(screen, row, r.ink, 12), 20) << "row " << r.row;
    }
    // The selected row's fill also differs from the background, so it counts as one band, like
    // each row of text.
    EXPECT_EQ(probe::InkBands(screen, probe::ScreenRect(list), back), 4);

    // The bar filled to six tenths, the rest in its empty picture.
    const CSkinProgress& bar = *dialog.progress_bars[0];
    const Rect track = probe::ScreenRect(bar);
    // A track of 150 pixels splits at 90. The columns tested are 88 and 92, two pixels to either
    // side, so the exact pixel where the bar changes pictures does not matter. The offset passed
    // along compares each with the same column of its picture.
    const int split = track.Width() * 6 / 10;
    const auto column = [&](int x) { return Rect{track.left + x, track.top, track.left + x + 1, track.bottom}; };
    EXPECT_GT(probe::ShareLike(screen, column(split - 2), bar.done_picture.AsSurface(), {split - 2, 0}), kWhole);
    EXPECT_GT(probe::ShareLike(screen, column(split + 2), bar.rest_picture.AsSurface(), {split + 2, 0}), kWhole);

    // The password shows no text in the clear: the same text plain, in an
    // edit of the same size and colours, looks otherwise.
    plat::SetKeyboardFocus(dialog.edits[2].get());
    dialog.SetEditText("NAME", "secret");
    session.RunUntilIdle();
    const Rect pass = probe::ScreenRect(*dialog.edits[1]);
    plat::Surface plain(pass.GetSize());
    // Copies NAME's pixels into a surface of the password edit's size, since ShareLike compares a
    // screen area with a surface.
    for (int y = 0; y < pass.Height(); ++y)
        for (int x = 0; x < pass.Width(); ++x) plain.Set(x, y, screen.At(name.left + x, name.top + y));
    // Both checks are needed: an empty edit would also differ from the plain text. In an edit of
    // 140 x 18 pixels, a share below 0.97 means that at least 76 of the 2520 pixels differ.
    EXPECT_GT(probe::Ink(screen, pass, paper), 20);
    EXPECT_LT(probe::ShareLike(screen, pass, plain), 0.97);
}

TEST_F(Gallery, NoticeHalfwayThroughItsFade) {
    CMessagePopup popup("Checkmate!", {0, 0}, &desktop);
    ASSERT_TRUE(popup.CreateModeless());
    // Runs exactly to the end of the hold, where the notice must still be fully opaque, so the
    // plain face colour is expected.
    session.RunFor(CMessagePopup::kTickMs * PopupFade::kHoldTicks);
    ASSERT_TRUE(session.SaveScreenshot(Shot("notice_held.png")));
    const plat::Surface& screen = session.Backend().Screen();
    const Rect face = probe::ScreenRect(popup);
    const Rect line = LabelArea(*popup.statics[0]);
    // The label starts 35 pixels in, so a strip that ends at 30 holds no text and shows the face
    // alone.
    const Rect bare{face.left + 2, face.top + 2, face.left + 30, face.bottom - 4};  // left of the line
    const plat::Pixel face_colour = plat::Rgb(0x1E, 0x3C, 0x64), desktop_colour = plat::Rgb(40, 70, 40);
    EXPECT_GT(probe::ShareNear(screen, bare, face_colour), 0.99);
    EXPECT_GT(probe::CountNear(screen, line, plat::Rgb(45, 255, 0), 60), 20);

    // Twelve ticks further on, the notice should be partly faded. The two assertions that follow
    // make sure of it, because at alpha 0 or 255 the blend would be just the desktop or the face.
    session.RunFor(CMessagePopup::kTickMs * 12);
    ASSERT_TRUE(session.SaveScreenshot(Shot("notice_fading.png")));
    ASSERT_GT(popup.fade.alpha(), 0);
    ASSERT_LT(popup.fade.alpha(), 255);
    const int a = popup.fade.alpha();
    // Source-over with rounding. At alpha 128, red 30 over 40 gives (30 * 128 + 40 * 127 + 127) /
    // 255 = 35.
    const auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
    const plat::Pixel blended = plat::Rgb(mix(plat::RedOf(face_colour), plat::RedOf(desktop_colour)),
                                          mix(plat::GreenOf(face_colour), plat::GreenOf(desktop_colour)),
                                          mix(plat::BlueOf(face_colour), plat::BlueOf(desktop_colour)));
    EXPECT_GT(probe::ShareNear(screen, bare, blended, 3), 0.99)
        << "want " << probe::Hex(blended) << ", see " << probe::Hex(screen.At(bare.left, bare.top));
    // Measured against the blended ground, so the text has to remain visible while it fades with
    // the face.
    EXPECT_GT(probe::Ink(screen, line, blended), 20);
}

TEST_F(Gallery, StandardFileDialog) {
    plat::FileDialogOptions options;
    options.mode = plat::ChooserMode::Save;
    options.title = "Save As";
    options.filter_label = "Board file (*.zqd)";
    options.pattern = "*.zqd";
    options.file_name = "*.zqd";
    // A folder of known rows, fewer than the list shows: "..", two folders
    // and two board files (the text file is filtered out).
    TempDir folder;
    for (const char* name : {"Openings/a.zqd", "Endings/b.zqd", "Club match.zqd", "Study 1.zqd", "notes.txt"})
        folder.Write(name, "");
    options.folder = folder.path().string();
    plat::FileChooser chooser(options);
    ASSERT_TRUE(chooser.Open());
    // Row 0 is "..", so this selects the first folder below it.
    chooser.list().SetSelection(1);
    session.RunUntilIdle();
    ASSERT_TRUE(session.SaveScreenshot(Shot("file_dialog.png")));
    const plat::Surface& screen = session.Backend().Screen();
    // Each row on its own ground, the selected one in the selection's
    // colour with its name in light ink.
    plat::PlainList& list = chooser.list();
    // Rows 0 to 2 take in the selected row and an unselected one on either side of it.
    for (int row = 0; row < 3; ++row) {
        const Rect r = list.RowRect(row)->Offset(list.ClientToDesktop({0, 0}));
        const bool selected = row == 1;
        EXPECT_GT(probe::ShareNear(screen, r, selected ? plat::plain::kSelection : plat::plain::kLight), 0.6)
            << "row " << row;
        EXPECT_GT(probe::Ink(screen, r, selected ? plat::plain::kSelection : plat::plain::kLight), 10) << "row " << row;
    }
    // A precondition for the band count below: five rows must appear as five bands, the selected
    // one being a solid band in its own colour.
    ASSERT_EQ(chooser.Rows().size(), 5u);
    EXPECT_EQ(probe::InkBands(screen, probe::ScreenRect(list), plat::plain::kLight), 5);
}

}  // namespace
}  // namespace tk
