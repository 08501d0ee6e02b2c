/*
 * Drives the settings dialogs as a user would and checks what reaches the options, the stored
 * settings, the running music and the board. A test hands the driver a call that opens a modal
 * dialog, plus actions to run while it is open, and looks at the results after the call returns.
 * Most tests repeat this for each way of ending a dialog, restoring the starting values first,
 * since a confirmed round would otherwise leak into the next. The preferences go through the
 * document alone, while sound and visual effects need the frame with its face and board.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/board/display.h"
#include "app/dialogs/game_dialogs.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/skins_dialog.h"
#include "app/dialogs/sound_fx_dialog.h"
#include "app/dialogs/visual_fx_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "board_fixture.h"
#include "dialog_driver.h"
#include "platform/ui/window_system.h"
#include "skin_dialog_probe.h"
#include "toolkit/folders/browse_for_folder.h"

namespace app {
namespace {

using engine::Preference;
using engine::Preferences;

using test::Confirms;
using test::Describe;
using test::Ending;
using test::kEndings;

class SettingsDialogs : public ::testing::Test {
protected:
    // Ends the dialog in the given way; the names are those of its OK and Cancel buttons.
    void End(Ending ending) { driver.End(ending, "PREF_OK", "PREF_CANCEL"); }

    // Declared first and so destroyed last: the driver refers to it, and the derived fixtures'
    // windows are gone before it.
    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    test::DialogDriver driver{session};
};

// The preferences through the document: each box edits its own flag
// (id - 2001), and only a confirmation reaches the options.
class PreferencesDialog : public SettingsDialogs {
protected:
    PreferencesDialog() { document.SetDialogs(&dialogs); }
    // Members are destroyed in reverse order, so dialogs goes before document. Detaching it here
    // keeps the document from holding a pointer to a destroyed object.
    ~PreferencesDialog() override { document.SetDialogs(nullptr); }

    Chess document{settings.store};
    GameDialogs dialogs{document};
};

TEST_F(PreferencesDialog, EachBoxEditsItsFlagOnlyWhenConfirmed) {
    const struct {
        const char* box;
        int id;
        Preference flag;
    } boxes[] = {
        {"CHECK_BOX_1", 2007, Preference::ShowCompMove},   {"CHECK_BOX_2", 2003, Preference::CanResign},
        {"CHECK_BOX_3", 2004, Preference::UseBook},        {"CHECK_BOX_4", 2005, Preference::ThinkWhenIdle},
        {"CHECK_BOX_5", 2006, Preference::RandomizeMoves},
    };
    // Indexed by flag. The boxes stand for flags 6, 2, 3, 4 and 5, so this start must show as 1,
    // 0, 1, 0, 1.
    const Preferences start = {1, 0, 0, 1, 0, 1, 1, 0, 1};
    for (const auto& box : boxes) {
        for (const Ending& ending : kEndings) {
            engine::Options& options = document.GetOptions();
            options.SetPreferences(start);
            std::vector<int> shown;
            driver.Run([&] { document.Perform(cmd::kPreferences); },
                       {[&] {
                            auto* dialog = test::DialogDriver::TopAs<CPreferencesDlg>();
                            ASSERT_NE(dialog, nullptr);
                            // Read before the press, so these are the states the dialog opened
                            // with.
                            for (int id : CPreferencesDlg::kBoxIds) shown.push_back(dialog->GetButtonState(id));
                            driver.Press(box.box);
                        },
                        [&] { End(ending); }});
            EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0, 1}));
            Preferences expected = start;
            // Exactly one flag may flip, and only on a confirming end; comparing the whole set
            // also catches a box that changes a neighbour's flag.
            if (Confirms(ending)) expected[static_cast<size_t>(box.flag)] ^= 1;
            EXPECT_EQ(options.GetPreferences(), expected) << box.box << " " << Describe(ending);
            EXPECT_EQ(test::DialogDriver::Top(), nullptr);
        }
    }
}

// The frame with its real face and a real board view, for the sound and
// visual-effects commands.
class FrameSettings : public SettingsDialogs {
protected:
    void SetUp() override {
        // Has to be set before the frame is made, which is where the music window comes from.
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);  // music plays unheard
        skins.AddDefaultPack();
        // Fills in board as well, a plain pointer to the view; the frame is what the test owns.
        frame = test::MakeFaceWithBoard(settings.store, document, board);
        ASSERT_NE(frame, nullptr);
    }
    // The frame goes while the document, the settings and the session it works with are still
    // alive.
    void TearDown() override { frame.reset(); }

    // Sends a menu command to the frame. The call lasts as long as the dialog is open, with the
    // actions run from inside it; the final idle run lets work posted on closing finish before the
    // test looks.
    void Command(int id, std::deque<std::function<void()>> actions) {
        driver.Run([&] { frame->RouteCommand(id, 0, plat::kNoWindow); }, std::move(actions));
        session.RunUntilIdle();
    }
    bool AnyGlow() const {
        for (const auto& button : frame->buttons())
            if (button->glow) return true;
        return false;
    }

    test::SkinFolder skins;  // the board view's pack, in a folder of its own
    Chess document{settings.store};
    Display* board = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

// The presses toggle the default flags, so after a confirmation the piece sound and the music are
// off and speech is on. After a cancel both the flags and the folder are as before.
TEST_F(FrameSettings, SoundSettingsChangeOnlyWhenConfirmed) {
    for (const Ending& ending : kEndings) {
        engine::Options& options = document.GetOptions();
        options.SetPreferences(engine::Options::kDefaultPreferences);
        options.SetMusicFolder("MP3\\GUITAR\\");
        std::string shown_folder;
        Command(2053, {[&] {
                           auto* dialog = test::DialogDriver::TopAs<CSoundFxDlg>();
                           ASSERT_NE(dialog, nullptr);
                           dialog->GetEditText("FOLDER", shown_folder);
                           driver.Press("CHECK_PIECE");
                           driver.Press("CHECK_MUSIC");
                           driver.Press("CHECK_SPEECH");
                           // Typed, never browsed: the text alone is the new folder.
                           dialog->SetEditText("FOLDER", "MP3\\PIANO\\");
                       },
                       [&] { End(ending); }});
        EXPECT_EQ(shown_folder, "MP3\\GUITAR\\");
        Preferences expected = engine::Options::kDefaultPreferences;
        if (Confirms(ending)) {
            expected[static_cast<size_t>(Preference::BeepAfterMove)] = 0;
            expected[static_cast<size_t>(Preference::Mp3Music)] = 0;
            expected[static_cast<size_t>(Preference::Speech)] = 1;
        }
        EXPECT_EQ(options.GetPreferences(), expected) << Describe(ending);
        EXPECT_EQ(options.MusicFolder(), Confirms(ending) ? "MP3\\PIANO\\" : "MP3\\GUITAR\\") << Describe(ending);
    }
}

// Confirmed with music on, the new folder's tracks play; cancelled, nothing
// changes; confirmed with music off, it stops.
TEST_F(FrameSettings, MusicFollowsOnlyConfirmedSettings) {
    const std::filesystem::path tunes = settings.folder() / "tunes";
    std::filesystem::create_directories(tunes);
    // The copy is named in mixed case, while the play list is expected to hold the name in
    // capitals.
    std::filesystem::copy_file(QV_BUILD_DIR "/tests/media/tone.mp3", tunes / "Tone.mp3");
    engine::Options& options = document.GetOptions();
    options.SetFlag(Preference::Mp3Music, 0);
    ASSERT_NE(frame->music_window(), nullptr);
    EXPECT_EQ(frame->music_files().GetCount(), 0);
    const std::string folder = tunes.string() + "/";
    // CHECK_MUSIC toggles the flag as stored, so the outcome depends on the calls before: off
    // becomes on with OK, Escape keeps it on, and Enter turns it off.
    auto switch_music = [&](bool type_folder, Ending ending) {
        Command(2053, {[&] {
                           driver.Press("CHECK_MUSIC");
                           if (type_folder) test::DialogDriver::Top()->SetEditText("FOLDER", folder);
                       },
                       [&] { End(ending); }});
    };
    switch_music(true, Ending::OkButton);
    EXPECT_EQ(options.Flag(Preference::Mp3Music), 1);
    ASSERT_EQ(frame->music_files().GetCount(), 1);
    EXPECT_EQ(frame->music_files().items[0]->leaf_name, "TONE.MP3");
    switch_music(false, Ending::Escape);
    EXPECT_EQ(options.Flag(Preference::Mp3Music), 1);
    switch_music(false, Ending::Enter);
    EXPECT_EQ(options.Flag(Preference::Mp3Music), 0);
    EXPECT_FALSE(frame->music_window()->Playing());
    // Turning the music off without typing a folder keeps the one confirmed earlier.
    EXPECT_EQ(options.MusicFolder(), folder);
}

// The folder chooser: cancelled or empty, it keeps the text and the dialog;
// a chosen folder lands in FOLDER and becomes the music folder with OK.
TEST_F(FrameSettings, BrowsingForTheMusicFolder) {
    const std::filesystem::path chosen_folder = settings.folder() / "tunes";
    std::filesystem::create_directories(chosen_folder);
    // One answer for each press of PATH: cancelled, empty, then a real folder. A fourth press
    // would find the list empty.
    std::vector<std::optional<std::string>> answers = {std::nullopt, std::string(), chosen_folder.string()};
    std::vector<std::string> titles;
    // The picker stands in for the system's folder chooser and notes the title it is given.
    tk::SetFolderPicker([&](plat::Window*, const std::string& title, const std::string&) {
        titles.push_back(title);
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    std::vector<std::string> texts;
    auto read_text = [&] {
        auto* dialog = test::DialogDriver::TopAs<CSoundFxDlg>();
        ASSERT_NE(dialog, nullptr);
        // Adds the entry first, so each reading gets its own string in order.
        texts.emplace_back();
        dialog->GetEditText("FOLDER", texts.back());
    };
    Command(2053, {[&] { driver.Press("PATH"); }, read_text, [&] { driver.Press("PATH"); }, read_text,
                   [&] { driver.Press("PATH"); }, read_text, [&] { driver.Press("PREF_OK"); }});
    // The picker refers to locals of this test, so it must be removed before they go out of scope.
    tk::SetFolderPicker(nullptr);
    EXPECT_EQ(titles, std::vector<std::string>(3, "Select dir 1"));
    // The chosen path comes without a closing separator; the dialog adds it.
    const std::string picked = chosen_folder.string() + "/";
    EXPECT_EQ(texts, (std::vector<std::string>{"MP3\\GUITAR\\", "MP3\\GUITAR\\", picked}));
    EXPECT_EQ(document.GetOptions().MusicFolder(), picked);
}

TEST_F(FrameSettings, VisualEffectsStoredOnlyWhenConfirmed) {
    for (const Ending& ending : kEndings) {
        // Every effect starts switched on in the store, and the next two calls bring the board and
        // the buttons into line with that before the dialog opens.
        for (const auto& effect : CVisualFxDlg::kEffects) settings.store.WriteInt(effect.setting, 1);
        board->ReadVisualEffects(1);
        frame->ApplyButtonFade();
        Command(2060, {[&] {
                           driver.Press("CHECK_BOX_1");  // shadows
                           driver.Press("CHECK_BOX_5");  // the buttons' glow
                       },
                       [&] { End(ending); }});
        const int changed = Confirms(ending) ? 0 : 1;
        // The fallback of -1 keeps a missing setting from passing as on or off.
        EXPECT_EQ(settings.store.ReadInt("visualfx/shadow", -1), changed) << Describe(ending);
        EXPECT_EQ(settings.store.ReadInt("visualfx/butfade", -1), changed) << Describe(ending);
        for (const char* kept : {"visualfx/reflect", "visualfx/stretch", "visualfx/compmove"})
            EXPECT_EQ(settings.store.ReadInt(kept, -1), 1) << kept << " " << Describe(ending);
        // The store alone is not enough: a confirmed change must also reach the live board and the
        // buttons' glow.
        EXPECT_EQ(board->shadow, changed) << Describe(ending);
        EXPECT_EQ(AnyGlow(), !Confirms(ending)) << Describe(ending);
    }
}

// The settings are changed in the store behind the frame's back, so the buttons still glow and the
// option is still 1 when the dialog opens. Even when cancelled, the command reads the store again
// and brings both into line with it.
TEST_F(FrameSettings, VisualEffectsCancelledStillApplyWhatIsStored) {
    settings.store.WriteInt("visualfx/compmove", 0);
    settings.store.WriteInt("visualfx/butfade", 0);
    document.GetOptions().SetFlag(Preference::ShowCompMove, 1);
    ASSERT_TRUE(AnyGlow());
    std::vector<int> shown;
    Command(2060, {[&] {
                auto* dialog = test::DialogDriver::TopAs<CVisualFxDlg>();
                ASSERT_NE(dialog, nullptr);
                for (const auto& effect : CVisualFxDlg::kEffects)
                    shown.push_back(dialog->GetButtonState(effect.box_id));
                driver.Press("PREF_CANCEL");
            }});
    // The two zeros are the settings just written; the other three show as on although this test
    // never wrote them.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(document.GetOptions().Flag(Preference::ShowCompMove), 0);
    EXPECT_FALSE(AnyGlow());
}

// Each dialog over the face showing its face and controls, the skins
// dialog's pages each their own; screenshots for review by eye as well.
TEST_F(FrameSettings, Gallery) {
    const std::string folder = QV_BUILD_DIR "/gallery/";
    std::filesystem::create_directories(folder);
    std::map<std::string, plat::Surface> screens;
    tk::Rect preview;
    // Builds an action that saves and checks the screen under the given name. The name is captured
    // by value because the action runs after shot has returned; the rest are locals of the test
    // and outlive it.
    auto shot = [&](const std::string& name) {
        return [this, &folder, &screens, &preview, name] {
            EXPECT_TRUE(session.SaveScreenshot(folder + name + ".png")) << name;
            const tk::CSkinDialog* dialog = test::DialogDriver::Top();
            ASSERT_NE(dialog, nullptr) << name;
            probe::ExpectSkinDialogDrawn(session.Backend().Screen(), *dialog, name);
            screens[name] = session.Backend().Screen();
            // Only the skins dialog has a preview; its place on the screen is kept for comparing
            // the pages later.
            if (const auto* skins = dynamic_cast<const CSkinsDlg*>(dialog); skins && skins->view)
                preview = probe::ScreenRect(*skins->view);
        };
    };
    GameDialogs dialogs(document);
    Preferences flags = engine::Options::kDefaultPreferences;
    driver.Run([&] { dialogs.RunPreferences(flags); }, {shot("dialog_preferences")});
    Command(2053, {shot("dialog_soundfx")});
    Command(2060, {shot("dialog_visualfx")});
    std::string board_name, plain_name, volume_name;
    // One dialog run with three pages: it opens on the boards, and each press changes to another
    // part before the next shot.
    driver.Run([&] { dialogs.RunSkins(board_name, plain_name, volume_name); },
               {shot("dialog_skins_board"), [&] { driver.Press("2DPIECES"); }, shot("dialog_skins_flat"),
                [&] { driver.Press("3DPIECES"); }, shot("dialog_skins_perspective")});
    // Each part shows its own preview.
    const long kPageChange = 1000;
    // With no preview area there would be nothing to compare, so this is checked first.
    ASSERT_FALSE(preview.Empty());
    EXPECT_GT(probe::Differences(screens["dialog_skins_board"], screens["dialog_skins_flat"], preview), kPageChange);
    EXPECT_GT(probe::Differences(screens["dialog_skins_flat"], screens["dialog_skins_perspective"], preview),
              kPageChange);
    // No message may have been raised while any of the dialogs was open.
    EXPECT_EQ(resources.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace app
