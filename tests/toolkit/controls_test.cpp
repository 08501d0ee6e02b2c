/*
 * Drives real skinned controls in a headless window system. ControlResources puts pictures and a
 * script into the in-memory pack, ControlsTest opens a dialog from them without a modal loop, and
 * the tests then send mouse and key input or call the controls directly. Input is queued, so the
 * session is run until idle, or for a stretch of time when a timer matters, before state or pixels
 * are checked. ThumbTest builds a small dialog of its own for the separate scroll thumb.
 */
#include <string>
#include <vector>

#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "ui_fixture.h"

namespace tk {
namespace {

// The pictures and the script of a dialog with every kind of control.
class ControlResources : public test::UiTest {
protected:
    // Solid colours let the tests tell from a single pixel which picture was drawn.
    ControlResources() {
        AddFace("face", 300, 220, 0x808080);
        AddFace("SCROLL_BAR", 18, 6, 0xFFFFFF);
        AddButtonPictures("GLOW", 20, 10);
        AddButtonPictures("PIECE", 12, 12, true);
        // The two progress pictures differ in their green channel, which the progress test counts:
        // BAR_ covers the part that is done.
        resources.AddJpeg("BAR", test::SolidJpeg(101, 5, 0x0000FF));
        resources.AddJpeg("BAR_", test::SolidJpeg(101, 5, 0x00FF00));
        AddFace("pic", 40, 20, 0xFF0000);
        AddFace("bigpic", 60, 30, 0x00FF00);
        // The expectations below repeat these numbers. The list covers 22,65 to 222,199, so it is
        // 200 wide and 134 high, like its bar in height; its four colours are background, text,
        // flagged text and selection, in that order.
        resources.AddScript(
            "controls",
            "face face 0 0\r\n"
            "listbox 22 65 222 199 5 13 75 180 181 52 153 136 127 186 31 57 SCROLL_BAR 228 65 246 199\r\n"
            "edit NARROW 0 2020 10 10 50 28 0 0 0 255 255 255\r\n"
            "edit FIXED 1 2021 60 10 160 28 0 0 0 255 255 255\r\n"
            "edit PASS1 0 2022 170 10 290 28 0 0 0 255 255 255\r\n"
            "jbut GLOW 2001 250 40\r\n"
            "jbutd check PIECE 2002 250 60\r\n"
            "progress BAR 2040 10 205\r\n"
            "text clock 230 100 290 180 pic 0123456789 6 9\r\n"
            "image pic 289 65\r\n");
    }
};

// That dialog kept open without a modal loop, for driving controls directly.
class ControlsTest : public ControlResources {
protected:
    ControlsTest() {
        // The ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure here is recorded and the code goes on.
        EXPECT_TRUE(dialog.CreateModeless());
        session.RunUntilIdle();
    }

    CSkinListBox& list() { return *dialog.list_boxes[0]; }
    CSkinEdit& edit(const char* name) {
        for (auto& e : dialog.edits)
            if (e->name == name) return *e;
        // A reference cannot stand for "not found", so a wrong name ends the test with an
        // exception.
        throw std::runtime_error(name);
    }
    // Drags the bar's thumb from its centre by dy, one step per pixel row.
    std::vector<int> DragBarThumb(int dy) {
        CSkinScrollBar& bar = *list().list_bar;
        const Point start = bar.ClientToDesktop({bar.thumb_rect.left + 2, bar.thumb_rect.top + 2});
        std::vector<int> selections;
        session.Press(start);
        session.RunUntilIdle();
        // The session runs after every one-pixel move so that the list has handled that position
        // before its selection is read; one big jump would show just the final row. Repeats in a
        // row are dropped, so the result lists the rows in the order they were reached. A negative
        // dy drags upwards.
        for (int step = 1; step <= std::abs(dy); ++step) {
            session.MoveMouse({start.x, start.y + (dy > 0 ? step : -step)});
            session.RunUntilIdle();
            if (selections.empty() || selections.back() != list().Selection()) selections.push_back(list().Selection());
        }
        session.Release({start.x, start.y + dy});
        session.RunUntilIdle();
        return selections;
    }

    // As a member of the derived class it is constructed after ControlResources has filled the
    // pack, and destroyed before the session and the resources it uses.
    CSkinDialog dialog{"controls", {0, 0}, nullptr, true, 1};
};

TEST_F(ControlsTest, ListBoxStartsWithTenPlaceholderRowsAndBarRangeNine) {
    ASSERT_EQ(list().RowCount(), 10);
    EXPECT_EQ(list().RowText(3), "String3  ");
    // The bar counts row numbers, so ten rows give a maximum of 9. Its thumb has the size of the
    // SCROLL_BAR picture, 18 x 6.
    EXPECT_EQ(list().list_bar->maximum, 9);
    EXPECT_EQ(list().list_bar->thumb_rect, (Rect{0, 0, 18, 6}));
}

TEST_F(ControlsTest, DraggingTheBarSelectsRowsZeroToNine) {
    // The thumb has 134 - 6 = 128 pixels of travel, so a drag of 140 runs past the end and also
    // tests that it stops there.
    EXPECT_EQ(DragBarThumb(140), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list().list_bar->thumb_rect.bottom, 134);  // the thumb stays inside the bar
    EXPECT_DOUBLE_EQ(list().list_bar->GetPosition(), 1.0);
}

TEST_F(ControlsTest, DraggingAboveTheBarReportsNegativePositionsAndKeepsTheThumb) {
    // row 0 while the pointer is on the bar; above it the positions are
    // negative, seen by the list as row numbers that do not exist
    EXPECT_EQ(DragBarThumb(-30), std::vector<int>{0});
    EXPECT_LT(list().list_bar->position, 0);
    EXPECT_EQ(list().list_bar->thumb_rect.top, 0);
}

TEST_F(ControlsTest, InPlaceEditCommitsToTheRowItWasOpenedOn) {
    list().SetSelection(3);
    list().BeginEdit();
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(plat::KeyboardFocus(), list().editor());
    const Rect row = list().RowRect(3).value();
    // The editor covers the full width of the list and exactly the height of the row.
    EXPECT_EQ(list().editor()->GetRect(), (Rect{0, row.top, 200, row.bottom}));
    session.Type("Home");
    session.RunUntilIdle();
    // a click on another row meanwhile does not move the commit
    const Rect other = list().RowRect(6).value();
    // The click selects row 6 but must leave the editor open, because the commit below is sent to
    // it.
    session.Click(list().ClientToDesktop({5, other.top + 2}));
    session.RunUntilIdle();
    ASSERT_EQ(list().Selection(), 6);
    list().editor()->Send(plat::msg::kKeyDown,
                          static_cast<uintptr_t>(plat::Key::Enter));  // delivered without the dialog manager
    EXPECT_EQ(list().editor(), nullptr);
    // The commit adds two blanks, the flag characters that are hidden when the row is drawn, and
    // clears the selection.
    EXPECT_EQ(list().RowText(3), "Home  ");
    EXPECT_EQ(list().RowText(6), "String6  ");
    EXPECT_EQ(list().Selection(), -1);
    EXPECT_EQ(list().RowCount(), 10);
}

TEST_F(ControlsTest, CancelKeyAndScrollDiscardTheEdit) {
    list().SetSelection(2);
    list().BeginEdit();
    session.Type("gone");
    session.PressKey(plat::Key::Cancel);
    session.RunUntilIdle();
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_EQ(list().RowText(2), "String2  ");

    list().BeginEdit();
    session.Type("also gone");
    // The high word carries the thumb position and the low word the scroll code, so this asks for
    // row 5 while an editor is open; the typed text is dropped.
    list().Send(WM_VSCROLL, (5u << 16) | SB_THUMBTRACK, 0);
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_EQ(list().Selection(), 5);
    EXPECT_EQ(list().RowText(2), "String2  ");
}

TEST_F(ControlsTest, EmptyListOpensNoEditorAndArrowsDoNothing) {
    list().SetSelection(1);
    list().Send(plat::msg::kKeyDown, static_cast<uintptr_t>(plat::Key::Down));
    EXPECT_EQ(list().Selection(), 1);
    dialog.FillListBox(0, {});
    list().BeginEdit();
    // With no rows there is nothing to edit, so editor() stays null and must be tested before use.
    EXPECT_EQ(list().editor(), nullptr);
    list().EndEdit(false);  // nothing open: nothing happens
    EXPECT_EQ(list().RowCount(), 0);
}

TEST_F(ControlsTest, ListRowsShowTheirTextInTheFlagColours) {
    dialog.FillListBox(0, {"Alpha 0", "Beta  ", ""});
    list().Redraw();
    const auto pixels = list().ReadPixels(list().ClientRect());
    // Counts exact matches within one row's height. Pixels blended with the background do not
    // count, so a handful is enough to prove that text was drawn in a colour.
    auto count = [&](plat::Pixel colour, int row) {
        int n = 0;
        for (int y = row * list().ItemHeight(); y < (row + 1) * list().ItemHeight(); ++y)
            for (int x = 0; x < 200; ++x) n += pixels.At(x, y) == colour;
        return n;
    };
    const plat::Pixel flag = plat::Rgb(153, 136, 127), text = plat::Rgb(180, 181, 52), back = plat::Rgb(5, 13, 75);
    EXPECT_GT(count(flag, 0), 5);
    EXPECT_EQ(count(text, 0), 0);
    EXPECT_GT(count(text, 1), 5);
    // The empty row must be background over its whole area, 200 pixels times the row height.
    EXPECT_EQ(count(back, 2), 200 * list().ItemHeight());
}

// The focus mark inverts every other pixel of the row's frame, starting at
// its top-left corner.
TEST_F(ControlsTest, RowHoldingTheFocusShowsTheFocusMark) {
    const plat::Pixel select = plat::Rgb(186, 31, 57), back = plat::Rgb(5, 13, 75);
    // The exclusive-or flips the three colour bytes and leaves the top byte alone: 186, 31, 57
    // becomes 69, 224, 198.
    const plat::Pixel inverted_select = select ^ 0x00FFFFFFu, inverted_back = back ^ 0x00FFFFFFu;
    const struct {
        const char* what;
        bool focused;
        int selected;  // -1: none, the mark sits on the top row
        int marked_row;
        plat::Pixel corner;
    } cases[] = {
        {"selected row", true, 2, 2, inverted_select},
        {"no selection", true, -1, 0, inverted_back},
        {"without the focus", false, 2, 2, select},
    };
    for (const auto& c : cases) {
        // The cast gives both branches one pointer type; the list and the dialog are different
        // classes.
        plat::SetKeyboardFocus(c.focused ? static_cast<plat::Window*>(&list()) : &dialog);
        list().SetSelection(c.selected);
        list().Redraw();
        const Rect row = list().RowRect(c.marked_row).value();
        const auto pixels = list().ReadPixels(list().ClientRect());
        EXPECT_EQ(pixels.At(row.left, row.top), c.corner) << c.what;
        // The neighbour of the corner keeps the row's plain colour, which shows that the frame
        // alternates and is not a solid line.
        EXPECT_EQ(pixels.At(row.left + 1, row.top), c.corner == inverted_back ? back : select) << c.what;
    }
}

TEST_F(ControlsTest, EditRefusesTextWiderThanItself) {
    CSkinEdit& narrow = edit("NARROW");
    // The field is 18 pixels high (10 to 28), and 18 * 6 gives 108 tenths of a point.
    EXPECT_EQ(narrow.font_tenths, 108);
    plat::SetKeyboardFocus(&narrow);
    const int beeps = session.Backend().WarningCount();
    // Sixteen wide letters cannot fit in 40 pixels. The ones that would overflow are refused with
    // a warning, while those already accepted stay.
    session.Type("WWWWWWWWWWWWWWWW");
    session.RunUntilIdle();
    EXPECT_LT(narrow.Text().size(), 16u);
    EXPECT_FALSE(narrow.Text().empty());
    EXPECT_LE(plat::MeasureText(narrow.GetFont(), narrow.Text()).width, narrow.ClientRect().Width());
    EXPECT_GT(session.Backend().WarningCount(), beeps);
    // editing keys still work on a full edit
    const size_t full = narrow.Text().size();
    session.PressKey(plat::Key::Backspace, 0, 8);
    session.RunUntilIdle();
    EXPECT_EQ(narrow.Text().size(), full - 1);
}

TEST_F(ControlsTest, ReadOnlyAndPasswordEdits) {
    CSkinEdit& fixed = edit("FIXED");
    // A read-only edit still takes text from the program; typing and Backspace are what it
    // refuses.
    dialog.SetEditText("FIXED", "kept");
    plat::SetKeyboardFocus(&fixed);
    session.Type("xyz");
    session.PressKey(plat::Key::Backspace, 0, 8);
    session.RunUntilIdle();
    EXPECT_EQ(fixed.Text(), "kept");

    CSkinEdit& secret = edit("PASS1");
    plat::SetKeyboardFocus(&secret);
    session.Type("hunter2");
    session.RunUntilIdle();
    std::string typed;
    dialog.GetEditText("PASS1", typed);
    // Masking does not touch the stored text, so the dialog reads back what was typed.
    EXPECT_EQ(typed, "hunter2");
    EXPECT_TRUE(secret.Masked());
}

TEST_F(ControlsTest, EditKeysReachTheParentAsTheTableSays) {
    // a parent that records what its edit sends
    struct Parent : plat::Window {
        std::vector<std::string> log;
        // Records the plain keys: the first number is the edit's id, the second is 0 for Enter and
        // 1 for Cancel.
        intptr_t OnMessage(const plat::Message& m) override {
            if (m.code == WM_EDIT_DONE)
                log.push_back("done " + std::to_string(m.wparam) + " " + std::to_string(m.lparam));
            return 0;
        }
        bool OnCommand(int id, int notification, plat::WindowId sender) override {
            // With Alt held the same two keys arrive as commands, and the sender argument carries
            // the 0 or 1. Other notifications are left out so that they do not mix with the
            // expected entries.
            if (notification == 0) log.push_back("command " + std::to_string(id) + " " + std::to_string(sender));
            return true;
        }
    } parent;
    plat::WindowParams params;
    params.rect = {0, 0, 200, 50};
    ASSERT_TRUE(parent.Create(params));
    CSkinEdit field;
    ASSERT_TRUE(field.CreateFromLayout(&parent, nullptr, "F 0 77 0 0 150 18 0 0 0 255 255 255"));
    struct Case {
        plat::MessageCode code;
        plat::Key key;
        const char* logged;
    };
    const Case cases[] = {
        {plat::msg::kKeyDown, plat::Key::Enter, "done 77 0"},
        {plat::msg::kKeyDown, plat::Key::Cancel, "done 77 1"},
        {plat::msg::kAltKeyDown, plat::Key::Enter, "command 77 0"},
        {plat::msg::kAltKeyDown, plat::Key::Cancel, "command 77 1"},
        {plat::msg::kKeyDown, plat::Key::Left, nullptr},
        {plat::msg::kAltKeyDown, plat::Key::A, nullptr},
    };
    for (const Case& c : cases) {
        parent.log.clear();
        // Sent straight to the field, so no dialog code can take Enter or Cancel first.
        field.Send(c.code, static_cast<uintptr_t>(c.key));
        EXPECT_EQ(parent.log, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << int(c.key);
    }
    parent.log.clear();
    field.SetEditText("two words");
    field.Send(plat::msg::kDoubleClick, 0, 0);
    // A double click reports the same command as Alt with Enter, and the three selected characters
    // are the word "two".
    EXPECT_EQ(parent.log, std::vector<std::string>{"command 77 0"});
    EXPECT_EQ(field.SelectionEnd() - field.SelectionStart(), 3);  // the default handling selected a word
}

TEST_F(ControlsTest, GlowFadesOnTheTimerAfterThePointerLeaves) {
    CSkinButton& button = *dialog.FindButton("GLOW", 0);
    button.glow = true;
    session.MoveMouse(button.ClientToDesktop({5, 5}));
    session.RunUntilIdle();
    EXPECT_EQ(button.glow_level(), 255);
    EXPECT_EQ(plat::MouseCaptor(), &button);
    // This point lies outside the button. Holding the capture is what lets the button learn that
    // the pointer has left.
    session.MoveMouse({5, 150});
    session.RunUntilIdle();
    EXPECT_EQ(plat::MouseCaptor(), nullptr);
    EXPECT_TRUE(button.fade_running());
    // Time is given as fade ticks of 70: after 10 the level is partly down, and after 55 in total
    // even the longest fade is over.
    session.RunFor(70 * 10);
    EXPECT_GT(button.glow_level(), 150);
    EXPECT_LT(button.glow_level(), 255);
    session.RunFor(70 * 45);
    EXPECT_EQ(button.glow_level(), 0);
    EXPECT_FALSE(button.fade_running());
}

TEST_F(ControlsTest, GlowFadesWhenSomethingElseTakesTheCapture) {
    CSkinButton& button = *dialog.FindButton("GLOW", 0);
    button.glow = true;
    session.MoveMouse(button.ClientToDesktop({5, 5}));
    session.RunUntilIdle();
    ASSERT_EQ(plat::MouseCaptor(), &button);
    // The pointer stays over the button, so losing the capture has to start the fade by itself;
    // otherwise the button would remain at full glow.
    plat::CaptureMouse(&dialog);  // as a modal loop opening elsewhere would
    EXPECT_TRUE(button.fade_running());
    session.RunFor(70 * 60);
    EXPECT_EQ(button.glow_level(), 0);
}

TEST_F(ControlsTest, ButtonPicturesByStateAndDisabledLook) {
    CSkinButton& piece = *dialog.FindButton("PIECE", 0);
    EXPECT_EQ(piece.modifier, "check");
    EXPECT_EQ(piece.disabled_look, 0);
    // Redraws first so that the pixel reflects the state just set, and samples the middle of the
    // 12 x 12 picture.
    auto colour = [&]() {
        piece.Redraw();
        return piece.ReadPixels(piece.ClientRect()).At(6, 6);
    };
    const plat::Pixel normal = colour();
    piece.state = 1;
    const plat::Pixel checked = colour();
    piece.SetDisabledLook();
    const plat::Pixel disabled = colour();
    // Taking the disabled look also unchecks the button, which is why clearing it below brings
    // back the normal picture and not the checked one.
    EXPECT_EQ(piece.state, 0);
    // The channel compared is one in which the three pictures differ clearly; the margin of 4
    // allows for JPEG rounding.
    EXPECT_NEAR(plat::BlueOf(normal), 0xA0, 4);
    EXPECT_NEAR(plat::RedOf(checked), 0xF0, 4);
    EXPECT_NEAR(plat::RedOf(disabled), 0x80, 4);
    piece.ClearDisabledLook();
    EXPECT_EQ(colour(), normal);
    piece.UncheckRadio();  // a check box: nothing changes
    EXPECT_EQ(piece.state, 0);
}

TEST_F(ControlsTest, ProgressSplitsAtValueOverMaximum) {
    CSkinProgress& bar = *dialog.progress_bars[0];
    // The script gives just the corner 10,205; the size of 101 x 5 comes from the picture.
    EXPECT_EQ(bar.GetRect(), (Rect{10, 205, 111, 210}));
    EXPECT_EQ(bar.Text(), "BAR");
    struct Case {
        int value, maximum, done;
    };
    const Case cases[] = {{0, 10, 0}, {10, 10, 101}, {5, 10, 50}, {3, 0, 0}};
    for (const Case& c : cases) {
        bar.SetValue(c.value, c.maximum);
        const auto pixels = bar.ReadPixels(bar.ClientRect());
        int done = 0;
        // Counts the done columns along the middle row. At 5 of 10 that is 101 * 5 / 10 = 50, and
        // a maximum of 0 shows nothing done.
        for (int x = 0; x < 101; ++x) done += plat::GreenOf(pixels.At(x, 2)) > 200;
        EXPECT_EQ(done, c.done) << c.value << "/" << c.maximum;
    }
}

TEST_F(ControlsTest, BitmapTextIsOneCellHighAndImageViewKeepsItsSize) {
    // The script asks for a bottom edge of 180, but one cell is 9 high, so it becomes 100 + 9 =
    // 109.
    EXPECT_EQ(dialog.bitmap_texts[0]->GetRect(), (Rect{230, 100, 290, 109}));
    EXPECT_EQ(dialog.bitmap_texts[0]->charset, " 0123456789");
    CImgView& view = *dialog.image_views[0];
    EXPECT_EQ(view.GetRect(), (Rect{289, 65, 329, 85}));
    view.SetImageName("bigpic");
    // The view keeps the 40 x 20 of its first picture although the new one is 60 x 30.
    EXPECT_EQ(view.GetRect(), (Rect{289, 65, 329, 85}));
    EXPECT_EQ(view.picture.GetWidth(), 60);
}

class ThumbTest : public test::UiTest {};

TEST_F(ThumbTest, ThumbReportsZeroAtTheTopAndOneAtTheBottom) {
    std::vector<uint8_t> bmp(54 + 4 * 13 * 4, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, 13);  // 13 wide: rows of 39 bytes padded to 40
    put32(22, 4);
    bmp[28] = 24;
    bmp.resize(54 + 40 * 4, 0xFF);
    // The thumb takes its 13 x 4 size from this bitmap, so it must be in the pack before the thumb
    // is created.
    resources.Add("BITMAP", 145, bmp);
    AddFace("face", 220, 260);
    resources.AddScript("history", "face face 0 0\r\n");
    CSkinDialog dialog("history", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    // Declared after the dialog so that it is destroyed first: it keeps a pointer to the dialog's
    // face picture.
    CScrollThumb thumb;
    ASSERT_TRUE(thumb.Create(Rect{184, 50, 197, 247}, &dialog));
    EXPECT_EQ(thumb.face, &dialog.face_image);
    EXPECT_EQ(thumb.thumb_rect, (Rect{0, 0, 13, 4}));
    EXPECT_DOUBLE_EQ(thumb.GetPosition(), 0.0);
    const Point grip = thumb.ClientToDesktop({5, 2});
    session.Press(grip);
    // The track is 247 - 50 = 197 high and the thumb 4, which leaves 193 pixels of travel. A drag
    // of 400 goes far past that, and the thumb must stop with its lower edge at 197.
    session.MoveMouse({grip.x, grip.y + 400});
    session.Release({grip.x, grip.y + 400});
    session.RunUntilIdle();
    EXPECT_EQ(thumb.thumb_rect.bottom, 197);
    EXPECT_DOUBLE_EQ(thumb.GetPosition(), 1.0);
}

}  // namespace
}  // namespace tk
