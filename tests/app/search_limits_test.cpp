/*
 * Covers the search limits from typed text to stored control, first the conversions alone and then
 * the dialogs that edit the text. The fixture supplies small dialog scripts and pictures, and a
 * timer plays the user while a modal dialog runs. The dialogs write into TimeControlText records
 * that the test owns, so results are read from those records once the modal call has returned. The
 * presets and secondary dialogs open inside the main one, and the scripted actions always address
 * the dialog on top.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "app/dialogs/search_limits_dialog.h"
#include "app/dialogs/secondary_limits_dialog.h"
#include "app/document/time_control_text.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"
#include "ui_fixture.h"

namespace app {
namespace {

using engine::TimeControl;
using engine::TimeControlType;

// A control holds two numbers and a type, while a page has up to two texts. Game keeps its number
// in the control's second field but shows it in the first text, so {0, 45, Game} becomes kind 2
// with "45". The secondary pages have their own numbering: 0 for no limit, 1 for Game and 2 for
// Tournament.
TEST(TimeControlText, ConvertsStoredControlsToPages) {
    const struct {
        TimeControl control;
        bool secondary;
        int kind;
        const char* first;
        const char* second;
    } cases[] = {
        {{2, 0, TimeControlType::Ply}, false, 0, "2", ""},
        {{30, 0, TimeControlType::Time}, false, 1, "30", ""},
        {{0, 45, TimeControlType::Game}, false, 2, "45", ""},
        {{40, 120, TimeControlType::Tournament}, false, 3, "40", "120"},
        {{0, 0, TimeControlType::None}, false, 4, "", ""},
        {{5, 0, TimeControlType::Time}, true, 0, "5", ""},  // no secondary page for seconds per move
        {{0, 30, TimeControlType::Game}, true, 1, "30", ""},
        {{20, 60, TimeControlType::Tournament}, true, 2, "20", "60"},
    };
    for (const auto& c : cases) {
        TimeControlText text;
        text.FromTimeControl(c.control, c.secondary);
        EXPECT_EQ(text.kind, c.kind);
        EXPECT_EQ(text.first, c.first);
        EXPECT_EQ(text.second, c.second);
    }
}

// Each kind has its own range: 2 to 20 for Ply, 1 to 1000 for Time, 10 to 500 for Game. Tournament
// takes 10 to 200 in its first number and 10 to 500 in its second. Leading blanks, a plus sign and
// trailing letters are tolerated, so "  +7x" reads as 7, and text without a number ends at the
// lower bound. A negative Ply value ends at the upper bound, a negative Game value at the lower
// one.
TEST(TimeControlText, TypedValuesAreClampedNeverRefused) {
    const struct {
        int kind;
        const char* first;
        const char* second;
        bool secondary;
        TimeControl expected;
    } cases[] = {
        {0, "2", "", false, {2, 7, TimeControlType::Ply}},
        {0, "0", "", false, {2, 7, TimeControlType::Ply}},
        {0, "35", "", false, {20, 7, TimeControlType::Ply}},
        {0, "-1", "", false, {20, 7, TimeControlType::Ply}},
        {0, "  +7x", "", false, {7, 7, TimeControlType::Ply}},
        {0, "abc", "", false, {2, 7, TimeControlType::Ply}},
        {0, "99999999999999999999999", "", false, {20, 7, TimeControlType::Ply}},
        {1, "0", "", false, {1, 7, TimeControlType::Time}},
        {1, "5000", "", false, {1000, 7, TimeControlType::Time}},
        {2, "-3", "", false, {9, 10, TimeControlType::Game}},
        {2, "-99999999999999999999999", "", false, {9, 10, TimeControlType::Game}},
        {2, "900", "", false, {9, 500, TimeControlType::Game}},
        {3, "0", "0", false, {10, 10, TimeControlType::Tournament}},
        {3, "300", "600", false, {200, 500, TimeControlType::Tournament}},
        {4, "12", "", false, {9, 7, TimeControlType::None}},
        {0, "12", "", true, {9, 7, TimeControlType::None}},
        {1, "30", "", true, {9, 30, TimeControlType::Game}},
        {2, "40", "90", true, {40, 90, TimeControlType::Tournament}},
    };
    for (const auto& c : cases) {
        TimeControlText text{c.kind, c.first, c.second};
        // The 9 and 7 are markers: a kind must leave the fields it does not use alone. Ply with
        // "2" gives {2, 7}, Game with "-3" gives {9, 10}, and None changes only the type.
        TimeControl control{9, 7, TimeControlType::Time};
        text.ToTimeControl(control, c.secondary);
        EXPECT_EQ(control, c.expected) << c.kind << " '" << c.first << "' '" << c.second << "'";
    }
}

class SearchLimitsTest : public tk::test::UiTest {
protected:
    SearchLimitsTest() {
        AddFace("FSEARCH", 420, 220);
        AddFace("AI_PRESETS", 240, 290);
        AddFace("SECONDARY_S", 420, 220);
        for (const char* name : {"RADIO_BUTT_1", "RADIO_BUTT_2", "RADIO_BUTT_3", "RADIO_BUTT_4", "SOK", "SCANCEL",
                                 "PRESETS", "SECONDARY", "EASY", "MID", "HD", "TOPLEVEL", "AICANCEL", "RADIO_BUTT2_1",
                                 "RADIO_BUTT2_2", "RADIO_BUTT2_3", "SECONDARY_OK", "SECONDARY_CANCEL"})
            AddButtonPictures(name, 16, 16);
        // Begins with a blank because it is appended straight after an edit's last coordinate.
        const std::string edit_colours = " 222 246 14 0 9 71\r\n";
        const std::string buttons =
            "jbut SOK 2005 159 173\r\njbut SCANCEL 2006 250 173\r\njbut PRESETS 2010 288 137\r\n";
        // The first three pages differ only in their script name, so a test tells them apart by
        // script_name. They offer three radio buttons; the fourth exists only on SEARCH4.
        for (int page = 1; page <= 3; ++page)
            resources.AddScript("SEARCH" + std::to_string(page),
                                "face FSEARCH 171 212\r\n"
                                "jbut radio RADIO_BUTT_1 2000 83 60\r\n"
                                "jbut radio RADIO_BUTT_2 2001 83 80\r\n"
                                "jbut radio RADIO_BUTT_3 2002 83 100\r\n"
                                "edit PLY 0 2007 315 85 390 100" +
                                    edit_colours + buttons);
        // The page for kind 3: it alone has a second edit, MINUTES, and the button that opens the
        // secondary dialog.
        resources.AddScript("SEARCH4",
                            "face FSEARCH 171 212\r\n"
                            "jbut radio RADIO_BUTT_1 2000 76 48\r\njbut radio RADIO_BUTT_2 2001 76 68\r\n"
                            "jbut radio RADIO_BUTT_3 2002 76 88\r\njbut radio RADIO_BUTT_4 2003 76 108\r\n"
                            "edit PLY 0 2007 315 69 390 85" +
                                edit_colours + "edit MINUTES 0 2008 315 109 390 125" + edit_colours +
                                "jbut SECONDARY 2004 287 156\r\n" + buttons);
        // Button ids count from 2000 again in each dialog, so 2004 is SECONDARY on SEARCH4,
        // AICANCEL here and SECONDARY_CANCEL below. That is why the tests press buttons by name.
        resources.AddScript("aipresets",
                            "face AI_PRESETS 280 120\r\njbut EASY 2000 58 69\r\njbut MID 2001 58 107\r\n"
                            "jbut HD 2002 58 143\r\njbut TOPLEVEL 2003 58 181\r\njbut AICANCEL 2004 105 248\r\n");
        const std::string secondary_buttons =
            "jbut radio RADIO_BUTT2_1 2000 96 59\r\njbut radio RADIO_BUTT2_2 2001 96 79\r\n"
            "jbut radio RADIO_BUTT2_3 2002 96 99\r\njbut SECONDARY_OK 2003 159 173\r\n"
            "jbut SECONDARY_CANCEL 2004 250 173\r\n";
        // The number of edits follows the secondary kind: none for no limit, one for Game, two for
        // Tournament.
        resources.AddScript("SECONDARY1", "face SECONDARY_S 171 212\r\n" + secondary_buttons);
        resources.AddScript("SECONDARY2", "face SECONDARY_S 171 212\r\n" + secondary_buttons +
                                              "edit PLY 0 2007 315 85 390 100" + edit_colours);
        resources.AddScript("SECONDARY3", "face SECONDARY_S 171 212\r\n" + secondary_buttons +
                                              "edit PLY 0 2007 315 69 390 85" + edit_colours +
                                              "edit MINUTES 0 2008 315 109 390 125" + edit_colours);
    }

    // The dialog that is on top now (presets and secondary run nested).
    tk::CSkinDialog* Top() {
        // Walks from the end of the list, where the topmost window is, and passes over hidden
        // windows and those that are no skin dialog, such as the timer's driver window.
        const auto& windows = plat::TopLevelWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (auto* dialog = dynamic_cast<tk::CSkinDialog*>(*it); dialog && dialog->IsVisible()) return dialog;
        return nullptr;
    }
    void Press(const char* name) {
        tk::CSkinDialog* top = Top();
        // A failed ASSERT leaves only this function, so the remaining actions still run and the
        // dialog still gets closed.
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->FindButton(std::string_view(name), 0), nullptr) << name;
        ClickOn(*top->FindButton(std::string_view(name), 0));
    }

    // The dialogs hold a focused edit whose caret never lets the loop go
    // idle, so the actions run on a timer, one every 100 ms; with none left
    // the top dialog ends with -99.
    int RunWith(tk::CSkinDialog& dialog, std::deque<std::function<void()>> actions) {
        plat::Window driver;
        EXPECT_TRUE(driver.Create(plat::WindowParams{}));
        driver.StartTimer(1, 100, [&](plat::Window&, int) {
            if (!actions.empty()) {
                // The action is taken off the queue before it runs, because it may open a nested
                // modal dialog. The timer then fires again inside that dialog's loop and must find
                // the next action at the front, not this one.
                auto action = std::move(actions.front());
                actions.pop_front();
                action();
            } else if (tk::CSkinDialog* top = Top()) {
                // Ends one dialog per tick, so nested dialogs close from the top down. The value
                // differs from IDOK and IDCANCEL, so a dialog that failed to close itself shows up
                // in the result instead of hanging the test.
                plat::EndModal(*top, -99);
            }
        });
        return dialog.DoModal();
    }

    TimeControlText primary_{0, "2", ""};
    TimeControlText secondary_{0, "", ""};
};

// Kind 3 opens script SEARCH4 with button 2000 + 3 checked. The texts are read while the dialog is
// still open.
TEST_F(SearchLimitsTest, OpensOnTheStoredPageWithItsTexts) {
    primary_ = {3, "40", "120"};
    CSearchLimitsDlg dialog(nullptr, {0, 0}, &primary_, &secondary_);
    std::string ply, minutes;
    const int result = RunWith(dialog, {[&] {
                                   dialog.GetEditText("PLY", ply);
                                   dialog.GetEditText("MINUTES", minutes);
                                   EXPECT_EQ(dialog.script_name, "SEARCH4");
                                   EXPECT_EQ(dialog.GetCheckedButtonId(), 2003);
                                   Press("SCANCEL");
                               }});
    EXPECT_EQ(result, tk::IDCANCEL);
    EXPECT_EQ(ply, "40");
    EXPECT_EQ(minutes, "120");
}

// The press and the check are separate actions, so the page has been changed by the time the
// second one runs on the next tick.
TEST_F(SearchLimitsTest, PickingAPageAndConfirmingTakesItsKindAndText) {
    CSearchLimitsDlg dialog(nullptr, {0, 0}, &primary_, &secondary_);
    const int result = RunWith(dialog, {
                                           [&] { Press("RADIO_BUTT_2"); },
                                           [&] {
                                               EXPECT_EQ(dialog.script_name, "SEARCH2");
                                               dialog.SetEditText("PLY", "15");
                                               Press("SOK");
                                           },
                                       });
    EXPECT_EQ(result, tk::IDOK);
    EXPECT_EQ(primary_.kind, 1);
    EXPECT_EQ(primary_.first, "15");
}

TEST_F(SearchLimitsTest, EnterConfirmsExactlyAsOk) {
    CSearchLimitsDlg dialog(nullptr, {0, 0}, &primary_, &secondary_);
    const int result = RunWith(dialog, {
                                           [&] { Press("RADIO_BUTT_3"); },
                                           [&] {
                                               dialog.SetEditText("PLY", "45");
                                               // The key goes through the session, as from a
                                               // keyboard, and not to a button.
                                               session.PressKey(plat::Key::Enter);
                                           },
                                       });
    EXPECT_EQ(result, tk::IDOK);
    EXPECT_EQ(primary_.kind, 2);
    EXPECT_EQ(primary_.first, "45");
}

// Twenty digits are too long to be taken over, so the record keeps its earlier "2".
TEST_F(SearchLimitsTest, OverlongTextIsIgnoredAtConfirmation) {
    CSearchLimitsDlg dialog(nullptr, {0, 0}, &primary_, &secondary_);
    RunWith(dialog, {[&] {
                dialog.SetEditText("PLY", std::string(20, '9'));
                Press("SOK");
            }});
    EXPECT_EQ(primary_.first, "2");
}

TEST_F(SearchLimitsTest, PresetsTakeEffectOnlyWithOk) {
    const struct {
        const char* preset;
        const char* end;
        TimeControlText expected;
    } cases[] = {
        {"HD", "SCANCEL", {0, "2", ""}},  // the caller discards a cancelled dialog's texts
        {"EASY", "SOK", {0, "1", ""}},       {"MID", "SOK", {0, "3", ""}},      {"HD", "SOK", {1, "100", ""}},
        {"TOPLEVEL", "SOK", {2, "100", ""}}, {"AICANCEL", "SOK", {0, "2", ""}},
    };
    for (const auto& c : cases) {
        primary_ = {0, "2", ""};
        // The dialog edits a copy, and the test, like a real caller, takes the copy over only on
        // IDOK. This is what makes the first case end with the old "2" although a preset was
        // chosen.
        TimeControlText working = primary_;
        CSearchLimitsDlg dialog(nullptr, {0, 0}, &working, &secondary_);
        // The first action opens the presets dialog, the second runs inside its loop and closes
        // it, and the third is aimed at the main dialog again.
        const int result = RunWith(dialog, {
                                               [&] { Press("PRESETS"); },
                                               [&] { Press(c.preset); },
                                               [&] { Press(c.end); },
                                           });
        if (result == tk::IDOK) primary_ = working;
        EXPECT_EQ(primary_.kind, c.expected.kind) << c.preset << " " << c.end;
        EXPECT_EQ(primary_.first, c.expected.first) << c.preset << " " << c.end;
    }
}

// The secondary dialog writes its record on its own OK. Cancelling the main dialog afterwards does
// not undo that, so the result is IDCANCEL while secondary_ holds the new values.
TEST_F(SearchLimitsTest, SecondaryPageStoresItsOwnRecord) {
    primary_ = {3, "40", "120"};
    CSearchLimitsDlg dialog(nullptr, {0, 0}, &primary_, &secondary_);
    const int result = RunWith(dialog, {
                                           [&] { Press("SECONDARY"); },
                                           [&] {
                                               EXPECT_EQ(Top()->script_name, "SECONDARY1");
                                               Press("RADIO_BUTT2_3");
                                           },
                                           [&] {
                                               EXPECT_EQ(Top()->script_name, "SECONDARY3");
                                               Top()->SetEditText("PLY", "20");
                                               Top()->SetEditText("MINUTES", "60");
                                               Press("SECONDARY_OK");
                                           },
                                           [&] { Press("SCANCEL"); },
                                       });
    EXPECT_EQ(result, tk::IDCANCEL);
    EXPECT_EQ(secondary_.kind, 2);
    EXPECT_EQ(secondary_.first, "20");
    EXPECT_EQ(secondary_.second, "60");
}

}  // namespace
}  // namespace app
