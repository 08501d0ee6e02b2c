/*
 * Runs skin dialogs in a simulated UI session and checks how layout scripts, clicks, keys and
 * commands turn into results. The fixtures register shared pictures and scripts in their
 * constructors, and some tests add their own. Most modal tests hand RunWith a list of steps that
 * act on the open dialog and then check the returned result, while modeless tests call
 * CreateModeless and send commands or input themselves. Subclasses override the hooks to record
 * calls or steer the dialog, and the scroller tests also follow a position into the settings
 * store.
 */
#include <string>
#include <utility>
#include <vector>

#include "ui_fixture.h"

namespace tk {
namespace {

// Records what reaches the hooks.
class RecordingDialog : public CSkinDialog {
public:
    using CSkinDialog::CSkinDialog;

    // The button is looked up during the call, so state_seen holds its state before the dialog
    // changes it. A name without a button gives -2, which stays apart from the -1 that
    // GetButtonState gives for an unknown id. Returning 0, the default, lets the dialog go on with
    // its own handling of the click; 1 stops that.
    int OnButton(const std::string& button_name, int command_id) override {
        const CSkinButton* button = FindButton(button_name, 0);
        pressed.push_back({button_name, command_id, button ? button->state : -2});
        return take_buttons;
    }
    void OnViewLine(const std::string& rest) override { view_lines.push_back(rest); }

    struct Press {
        std::string name;
        int id;
        int state_seen;
    };
    // Grows in call order and is not cleared, so a test that counts presses needs a fresh dialog.
    std::vector<Press> pressed;
    std::vector<std::string> view_lines;
    std::vector<int> other_commands;
    int take_buttons = 0;

protected:
    // Packs both values into one int, the notification above the low 16 bits and the id in them,
    // so one entry shows both. The base version is not called.
    bool OnDialogCommand(int command_id, int notification, plat::WindowId) override {
        other_commands.push_back(notification << 16 | command_id);
        return true;
    }
};

class DialogTest : public test::UiTest {
protected:
    DialogTest() {
        AddFace("face", 120, 40);
        for (const char* name : {"PLAY_CANCEL", "SKINOK", "closecancel", "OK_CANCEL", "PLAY", "R1", "R2", "C1"})
            AddButtonPictures(name, 10, 10);
        // The 10 by 10 buttons stand 20 apart, so a click on one cannot land on its neighbour. The
        // radio pair and the check box form a second row at y 20, still inside the 120 by 40 face.
        resources.AddScript("routes",
                            "face face 10 20\r\n"
                            "jbut PLAY_CANCEL 2001 0 0\r\n"
                            "jbut SKINOK 2002 20 0\r\n"
                            "jbut closecancel 2003 40 0\r\n"
                            "jbut OK_CANCEL 2004 60 0\r\n"
                            "jbut PLAY 2005 80 0\r\n"
                            "jbut radio R1 2010 0 20\r\n"
                            "jbut radio R2 2011 20 20\r\n"
                            "jbut check C1 2012 40 20\r\n"
                            "view board 1 2\r\n");
    }
};

// The button's name decides the result, and its id is the fallback. PLAY_CANCEL gives IDCANCEL,
// but closecancel gives its id 2003 because the match is case-sensitive. OK_CANCEL holds both
// words and gives IDOK, so OK wins over CANCEL.
TEST_F(DialogTest, PushButtonEndsTheDialogByItsName) {
    struct Case {
        const char* name;
        int result;
    };
    const Case cases[] = {
        {"PLAY_CANCEL", IDCANCEL}, {"SKINOK", IDOK}, {"closecancel", 2003}, {"OK_CANCEL", IDOK}, {"PLAY", 2005}};
    for (const Case& c : cases) {
        RecordingDialog dialog("routes", {0, 0}, nullptr, false, 1);
        const int result = RunWith(dialog, {[&] { ClickOn(*dialog.FindButton(c.name, 0)); }});
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(dialog.pressed.size(), 1u) << c.name;
        EXPECT_EQ(dialog.pressed[0].id, dialog.FindButton(c.name, 0)->id);
        // The hook gets the line without its leading "view" word, and exactly once per opening.
        EXPECT_EQ(dialog.view_lines, std::vector<std::string>{"board 1 2"});
    }
}

// A subclass that ends the dialog while it opens.
class EndsAtOnce : public CSkinDialog {
public:
    using CSkinDialog::CSkinDialog;

protected:
    // The base version runs first, so the dialog is set up as usual before it is ended from inside
    // its own opening.
    bool OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        EndDialog(42);
        return true;
    }
};

// No input is queued, so 42 can only come from the EndDialog call in OnInitDialog.
TEST_F(DialogTest, EndedWhileOpeningReturnsWithoutALoop) {
    EndsAtOnce dialog("routes", {0, 0}, nullptr, false, 1);
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(dialog.Alive());
}

// SKINOK would normally end the dialog with IDOK. With the hook returning 1, the run yields -99
// instead, which is no result that a button of this script can give.
TEST_F(DialogTest, HookThatTakesTheClickKeepsTheDialogOpen) {
    RecordingDialog dialog("routes", {0, 0}, nullptr, false, 1);
    dialog.take_buttons = 1;
    EXPECT_EQ(RunWith(dialog, {[&] { ClickOn(*dialog.FindButton("SKINOK", 0)); }}), -99);
}

TEST_F(DialogTest, RadioGroupAndCheckBoxChangeStateAfterTheHook) {
    RecordingDialog dialog("routes", {0, 0}, nullptr, false, 1);
    // R1 starts checked, so the click on R2 has to clear one button as well as set the other.
    dialog.PresetChecked(2010);
    const int result = RunWith(dialog, {
                                           [&] { ClickOn(*dialog.FindButton("R2", 0)); },
                                           [&] { ClickOn(*dialog.FindButton("C1", 0)); },
                                           [&] { ClickOn(*dialog.FindButton("PLAY", 0)); },
                                       });
    EXPECT_EQ(result, 2005);
    // states stay readable after the dialog has closed
    EXPECT_EQ(dialog.GetButtonState(2010), 0);
    EXPECT_EQ(dialog.GetButtonState(2011), 1);
    EXPECT_EQ(dialog.GetButtonState(2012), 1);
    // R2 and C1 are both on at this point, and the radio button is the one reported.
    EXPECT_EQ(dialog.GetCheckedButtonId(), 2011);
    EXPECT_EQ(dialog.GetCheckedButtonName(), "R2");
    ASSERT_EQ(dialog.pressed.size(), 3u);
    EXPECT_EQ(dialog.pressed[1].name, "C1");
    EXPECT_EQ(dialog.pressed[1].state_seen, 0);  // the hook saw the state before the toggle
}

// With no button checked, the id is 0 and the name is empty, so callers can tell this from a real
// choice without a separate flag.
TEST_F(DialogTest, DisabledLookAndNoCheckedButton) {
    RecordingDialog dialog("routes", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetCheckedButtonId(), 0);
    EXPECT_EQ(dialog.GetCheckedButtonName(), "");
    CSkinButton* radio = dialog.FindButton("R1", 0);
    radio->disabled_look = 1;
    // The command is sent directly with the button's handle as sender, which skips the mouse path
    // and tests the dialog's own check of disabled_look. The radio button must stay off.
    dialog.Send(plat::msg::kCommand, plat::CommandParam(2010), static_cast<intptr_t>(radio->Handle()));
    EXPECT_EQ(radio->state, 0);
    // Unknown ids fail differently in the two calls: setting returns 0, while reading returns -1
    // because 0 is a valid state.
    EXPECT_EQ(dialog.SetButtonState(9999, 1), 0);
    EXPECT_EQ(dialog.GetButtonState(9999), -1);
    EXPECT_EQ(dialog.FindButton(std::string_view("nothing"), 0), nullptr);
}

// Id and notification together choose the hook. Ids 2050 and 2051 reach OnButton under the name
// "empty", whether the sender is null or a foreign window, while 2101 goes to OnDialogCommand. Id
// 2005 belongs to PLAY, but with notification 0x300 it goes to OnDialogCommand too, so a control's
// notification is not taken for a click.
TEST_F(DialogTest, CommandsWithoutAButtonSender) {
    RecordingDialog dialog("routes", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.Send(plat::msg::kCommand, plat::CommandParam(2050), 0);
    // an id from a window that is no button of the dialog: no name, no state
    plat::Window stranger;
    plat::WindowParams params;
    params.rect = {0, 0, 5, 5};
    ASSERT_TRUE(stranger.Create(params));
    dialog.Send(plat::msg::kCommand, plat::CommandParam(2051), static_cast<intptr_t>(stranger.Handle()));
    dialog.Send(plat::msg::kCommand, plat::CommandParam(2101), 0);
    dialog.Send(plat::msg::kCommand, plat::CommandParam(2005, 0x300), 0);  // an edit notification
    ASSERT_EQ(dialog.pressed.size(), 2u);
    EXPECT_EQ(dialog.pressed[0].name, "empty");
    EXPECT_EQ(dialog.pressed[0].id, 2050);
    EXPECT_EQ(dialog.pressed[1].name, "empty");
    EXPECT_EQ(dialog.other_commands, (std::vector<int>{2101, 0x300 << 16 | 2005}));
    EXPECT_TRUE(dialog.Alive());
}

// Ending a modeless dialog leaves its window alive and only hides it, unlike the modal case, where
// Alive turns false. The test ends it twice, by key and by button, to show that it works again
// after Show.
TEST_F(DialogTest, EndingAModelessDialogHidesItForShowingAgain) {
    RecordingDialog dialog("routes", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    session.PressKey(plat::Key::Escape);  // Escape and the OK/CANCEL buttons all end it
    session.RunUntilIdle();
    EXPECT_TRUE(dialog.Alive());
    EXPECT_FALSE(dialog.IsVisible());
    // The dialog must be visible again before the click, or the click would have no window to land
    // on.
    dialog.Show(true);
    ClickOn(*dialog.FindButton("SKINOK", 0));
    session.RunUntilIdle();
    EXPECT_TRUE(dialog.Alive());
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(DialogTest, EnterAndEscapeGiveOkAndCancel) {
    for (auto [key, want] : {std::pair{plat::Key::Enter, IDOK}, std::pair{plat::Key::Escape, IDCANCEL}}) {
        RecordingDialog dialog("routes", {0, 0}, nullptr, false, 1);
        // The key is copied into k because a C++17 lambda cannot capture a structured binding.
        EXPECT_EQ(RunWith(dialog, {[&, k = key] { session.PressKey(k); }}), want);
    }
}

// The position is the constructor's point plus the script's face offset: 4 + 236 = 240 and 6 + 178
// = 184. The size is the 355 by 32 face plus one pixel each way for the shadow, so 356 by 33.
TEST_F(DialogTest, WindowIsFacePlusShadowWithoutTheOuterCorners) {
    AddFace("message", 355, 32);
    resources.AddScript("message", "face message 236 178\r\nstatic msg 35 3 342 10 45 255 0\r\n");
    CSkinDialog dialog("message", {4, 6}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetRect(), (Rect{240, 184, 240 + 356, 184 + 33}));
    const plat::Region* region = dialog.GetRegion();
    ASSERT_NE(region, nullptr);
    struct Case {
        Point p;
        bool inside;
    };
    // The shadow is column 355 and row 32. Its two end pixels, (355, 0) at the top right and (0,
    // 32) at the bottom left, are cut from the region, while their neighbours (355, 1) and (1, 32)
    // belong to it. Point (356, 5) lies past the window's width.
    const Case cases[] = {{{0, 0}, true},   {{354, 31}, true}, {{355, 0}, false}, {{0, 32}, false},
                          {{355, 1}, true}, {{1, 32}, true},   {{355, 32}, true}, {{356, 5}, false}};
    for (const Case& c : cases) EXPECT_EQ(region->Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    session.RunUntilIdle();
    // the shadow strips are black
    const auto pixels = dialog.ReadPixels(dialog.ClientRect());
    EXPECT_EQ(pixels.At(355, 20), plat::Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(100, 32), plat::Rgb(0, 0, 0));
}

// A missing script makes DoModal return -1, but missing pictures do not stop a dialog from
// opening.
TEST_F(DialogTest, MissingScriptAndPictureAreReported) {
    CSkinDialog missing("nothere", {0, 0}, nullptr, false, 1);
    EXPECT_EQ(missing.DoModal(), -1);
    resources.AddScript("faceless", "face nopicture 0 0\r\njbut NOBUTTON 2001 0 0\r\nimage nopic 1 1\r\n");
    RecordingDialog faceless("faceless", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(faceless.CreateModeless());
    // The list collects messages from both dialogs, in the order in which the script lines name
    // the pictures. The texts are compared exactly, spelling included.
    EXPECT_EQ(resources.messages,
              (std::vector<std::string>{"Cant find resourse nothere,type TXT", "nopicture", "NOBUTTON", "nopic"}));
    EXPECT_TRUE(faceless.buttons.empty());       // a button without pictures is dropped
    EXPECT_EQ(faceless.image_views.size(), 1u);  // an image view stays, empty
}

// Parsing a script on an open dialog replaces the controls rather than adding to them. The first
// script leaves a button, an image and a static, and the second leaves just its two images.
TEST_F(DialogTest, SecondScriptReplacesEveryControl) {
    AddFace("pic", 8, 8);
    resources.AddScript("first",
                        "face face 0 0\r\njbut PLAY 2005 0 0\r\nimage pic 30 0\r\nstatic s 0 0 10 10 1 2 3\r\n");
    resources.AddScript("second", "face face 0 0\r\nimage pic 50 0\r\nimage pic 60 0\r\n");
    RecordingDialog dialog("first", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    ASSERT_EQ(dialog.buttons.size(), 1u);
    dialog.ParseLayout("second");
    EXPECT_TRUE(dialog.buttons.empty());
    EXPECT_TRUE(dialog.statics.empty());
    ASSERT_EQ(dialog.image_views.size(), 2u);
    EXPECT_EQ(dialog.image_views[0]->GetRect().left, 50);
    // Counting child windows shows that the old ones are gone from the window tree too, not only
    // from the dialog's lists.
    EXPECT_EQ(dialog.Children().size(), 2u);
}

// Switches to another script from the click of a button that the switch removes.
class SwitchingDialog : public CSkinDialog {
public:
    using CSkinDialog::CSkinDialog;
    // ParseLayout removes the clicked button while its click is still being handled, so name is
    // compared before the switch and not used after it. Returning 1 keeps the dialog from ending
    // with PLAY's id; returning 0 lets SKINOK end it.
    int OnButton(const std::string& name, int) override {
        if (name != "PLAY") return 0;
        ParseLayout("other");
        return 1;
    }
};

// Each step looks up its button when it runs, so the second one finds the SKINOK of the new script
// and not the one from "routes".
TEST_F(DialogTest, ScriptSwitchedFromAClickOnARemovedButton) {
    resources.AddScript("other", "face face 0 0\r\njbut SKINOK 2002 20 0\r\n");
    SwitchingDialog dialog("routes", {0, 0}, nullptr, false, 1);
    const int result = RunWith(dialog, {
                                           [&] { ClickOn(*dialog.FindButton("PLAY", 0)); },
                                           [&] { ClickOn(*dialog.FindButton("SKINOK", 0)); },
                                       });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog.buttons.size(), 1u);
    EXPECT_EQ(dialog.buttons[0]->name, "SKINOK");
}

// The lookup is case-sensitive, so writing to "name" leaves the NAME field alone. Unknown names
// and list indexes are ignored, and a failed read keeps the caller's string as it was.
TEST_F(DialogTest, AccessorsFindControlsByExactName) {
    resources.AddScript("fields",
                        "face face 0 0\r\nedit NAME 0 2020 0 0 100 18 0 0 0 255 255 255\r\n"
                        "static msg 0 20 100 30 255 255 0\r\n"
                        "listbox 0 0 60 40 5 13 75 180 181 52 153 136 127 186 31 57 THUMB 100 0 110 40\r\n");
    AddFace("THUMB", 10, 6);
    RecordingDialog dialog("fields", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    dialog.SetEditText("NAME", "Anna");
    dialog.SetEditText("name", "ignored");
    std::string text = "unchanged";
    dialog.GetEditText("NAME", text);
    EXPECT_EQ(text, "Anna");
    dialog.GetEditText("OTHER", text);
    EXPECT_EQ(text, "Anna");
    dialog.SetStaticText("msg", "Check!");
    EXPECT_EQ(dialog.statics[0]->text, "Check!");
    dialog.FillListBox(0, {"one  ", "two 0"});
    dialog.FillListBox(3, {"nothing"});
    // Filling a list selects nothing, so the answer is -1 until SetSelection is called.
    EXPECT_EQ(dialog.GetListBoxSelection(0, text), -1);
    dialog.list_boxes[0]->SetSelection(1);
    EXPECT_EQ(dialog.GetListBoxSelection(0, text), 1);
    EXPECT_EQ(text, "two 0");
    EXPECT_EQ(dialog.GetListBoxSelection(1, text), -1);
}

class ScrollerTest : public test::UiTest {
protected:
    ScrollerTest() {
        AddFace("face", 200, 100);
        AddButtonPictures("LEFT", 10, 10);
        AddButtonPictures("RIGHT", 10, 10);
        AddButtonPictures("DONE", 10, 10);
        // Each picture has its own width, 4 for resource 500 up to 7 for 503, so a test can tell
        // from the width which one is shown.
        for (int id = 500; id < 504; ++id) resources.AddJpeg(id, test::SolidJpeg(4 + id - 500, 4, 0x102030));
        // The first word of an item line is its group, so the four items form the groups A, A, B
        // and C. DONE stands outside the scroll block and is an ordinary button.
        resources.AddScript("pick",
                            "face face 0 0\r\n"
                            "scroll{\r\n"
                            "jbut left LEFT 2001 0 0\r\njbut right RIGHT 2002 20 0\r\nimage 500 50 50\r\n"
                            "scrollsize 4\r\nA one\r\nA two\r\nB three\r\nC four\r\n}\r\n"
                            "jbut DONE 2009 40 0\r\n");
    }
};

// The stored 7 is limited to 3, the last of four items. One click on the right button then wraps
// from C to 0, the first A item, and closing the dialog stores that 0.
TEST_F(ScrollerTest, PositionsComeFromAndGoToTheSettingsStore) {
    settings.WriteInt("pick\\scroller0", 7);  // larger than the list: limited
    CSkinDialog dialog("pick", {0, 0}, nullptr, false, 1);
    int index_at_open = -1;
    const int result = RunWith(dialog, {
                                           [&] {
                                               // The index is read inside a step because the dialog
                                               // opens only within RunWith.
                                               index_at_open = dialog.scrollers[0]->GetIndex();
                                               ClickOn(*dialog.scrollers[0]->right_button);
                                           },
                                           [&] { ClickOn(*dialog.FindButton("DONE", 0)); },
                                       });
    EXPECT_EQ(result, 2009);
    EXPECT_EQ(index_at_open, 3);
    // The key is read back in capitals, so the store must ignore case. The default of -1 would
    // show a value that was never written.
    EXPECT_EQ(settings.ReadInt("PICK\\SCROLLER0", -1), 0);  // C -> wraps to A
}

// The right button skips the rest of the A group and lands on item 2, the B item. The left button
// goes back to item 1, the nearest A, not to item 0.
TEST_F(ScrollerTest, RoleButtonsMoveTheViews) {
    CSkinDialog dialog("pick", {0, 0}, nullptr, true, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    CSkinScroller& scroller = *dialog.scrollers[0];
    ASSERT_EQ(scroller.views.size(), 1u);
    // The scroller keeps window ids rather than pointers, so the view has to be looked up and cast
    // before use.
    auto* view = dynamic_cast<CImgView*>(plat::WindowFromId(scroller.views[0]));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(scroller.OnButton(2002));
    EXPECT_EQ(scroller.GetIndex(), 2);
    EXPECT_EQ(view->picture.GetWidth(), 6);  // resource 502
    EXPECT_EQ(view->GetRect().Width(), 4);   // the window keeps its first size
    EXPECT_TRUE(scroller.OnButton(2001));    // back to the nearest item of another group
    EXPECT_EQ(scroller.GetIndex(), 1);
    // Id 2009 is DONE, which has no role in this scroller, so false leaves the command to others.
    EXPECT_FALSE(scroller.OnButton(2009));
}

}  // namespace
}  // namespace tk
