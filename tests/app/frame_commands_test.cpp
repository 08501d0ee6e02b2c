#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/main_frame.h"
#include "app_fixture.h"
#include "platform/files/current_directory.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

using plat::Point;
using plat::Rect;

// Records what the frame asks of the document.
class FakeGame : public GameCommands {
public:
    bool InterruptSearch(int command) override {
        calls.push_back("interrupt " + std::to_string(command));
        return searching;
    }
    bool RefuseInNetGame() override {
        if (network_game) calls.push_back("refused");
        return network_game;
    }
    void GiveHint() override { calls.push_back("hint"); }
    void LoadBoard() override { calls.push_back("load"); }
    void SaveBoard() override { calls.push_back("save"); }
    void RotateBoard() override { calls.push_back("rotate"); }
    bool TakeBack() override {
        calls.push_back("takeback");
        const bool ok = !take_backs.empty() && take_backs.front();
        if (!take_backs.empty()) take_backs.pop_front();
        return ok;
    }
    bool Forward() override {
        calls.push_back("forward");
        return true;
    }
    void Go() override { calls.push_back("go"); }
    void SetLocalToMove(bool local) override { calls.push_back(std::string("local ") + (local ? "1" : "0")); }
    void SetGameMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void SetBoardTurned(bool turned) override { calls.push_back(std::string("turned ") + (turned ? "1" : "0")); }
    void NewGame() override { calls.push_back("new"); }
    void UpdateAllViews() override { calls.push_back("update"); }
    void ComputerPlays() override { calls.push_back("computer"); }
    void Connect() override { calls.push_back("connect"); }
    void CloseConnection() override { calls.push_back("close"); }
    void LoadBoardFile() override {
        calls.push_back("boardfile");
        folder_during_load = plat::CurrentDirectory();
    }

    std::vector<std::string> calls;
    std::deque<bool> take_backs;
    bool searching = false;
    bool network_game = false;
    std::string folder_during_load;
};

class RecordingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void ShowMessage(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

class FrameCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stand-in pictures for the two dialogs, at their places on the face.
        for (const char* name : {"EXITDLG", "BLACK_WHITE"}) resources.AliasPicture(name, "face2d");
        for (const char* name : {"OK_EXIT", "CANCEL_EXIT", "WHITE", "BLACK", "NEWNETWORK", "2PLAYER", "NEW_CANCEL"}) {
            resources.AliasPicture(name, "EXIT");
            resources.AliasPicture(std::string(name) + "_", "EXIT_");
        }
        resources.SetScript("exit", "face EXITDLG 280 140\r\njbut OK_EXIT 2000 57 74\r\njbut CANCEL_EXIT 2001 160 74\r\n");
        resources.SetScript("new_game",
                            "face BLACK_WHITE 280 140\r\njbut WHITE 2001 65 66\r\njbut BLACK 2000 65 107\r\n"
                            "jbut NEWNETWORK 2003 65 144\r\njbut 2PLAYER 2004 65 181\r\njbut NEW_CANCEL 2002 106 246\r\n");
        FaceViewMakers makers;
        auto stand_in = [this](plat::Window& frame, std::string_view line, Point origin) -> plat::ViewWindow* {
            std::istringstream in{std::string(line)};
            Rect r;
            in >> r.left >> r.top >> r.right >> r.bottom;
            return test::StandInView::Make(frame, Rect::FromSize({r.left, r.top}, {20, 20}).Offset(origin), &document);
        };
        makers.display = stand_in;
        makers.clock = stand_in;
        makers.info = [this](plat::Window& frame, const Rect& r, const std::string&, Point origin) -> plat::Window* {
            return test::StandInView::Make(frame, r.Offset(origin), &document);
        };
        frame = std::make_unique<RecordingFrame>(settings.store, &document, makers);
        ASSERT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        frame->SetGameCommands(&game);
    }

    // Runs a command; when its dialog waits for the player, `answer` acts once.
    void Run(int command, std::function<void()> answer = nullptr) {
        bool answered = false;
        session.Backend().SetIdleHook([&]() {
            if (answered || !answer) return false;
            answered = true;
            answer();
            return true;
        });
        frame->RouteCommand(command, 0, plat::kNoWindow);
        session.RunUntilIdle();
        session.Backend().SetIdleHook(nullptr);
    }
    // A click on the button with that id of the dialog on top.
    std::function<void()> Press(int id) {
        return [this, id]() {
            plat::Window* dialog = plat::TopLevelWindows().back();
            plat::Window* button = dialog->FindChild(id);
            ASSERT_NE(button, nullptr) << id;
            const Rect r = button->ClientRect();
            session.Click(button->ClientToDesktop({r.Width() / 2, r.Height() / 2}));
        };
    }
    std::function<void()> Key(plat::Key key, int character) {
        return [this, key, character]() { session.PressKey(key, 0, character); };
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    plat::Document document;
    FakeGame game;
    std::unique_ptr<RecordingFrame> frame;
};

TEST_F(FrameCommandTest, ExitAskedAndAnswered) {
    Run(2000, Press(2001));  // CANCEL_EXIT
    EXPECT_TRUE(frame->Alive());
    Run(2000, Key(plat::Key::Escape, 27));
    EXPECT_TRUE(frame->Alive());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"interrupt 2000", "interrupt 2000"}));
    Run(2000, Press(2000));  // OK_EXIT
    EXPECT_FALSE(frame->Alive());
    EXPECT_EQ(game.calls.back(), "close");
}

// While the engine thinks, exit only stops the search: it comes back later.
TEST_F(FrameCommandTest, ExitDuringASearchShowsNoDialogYet) {
    game.searching = true;
    const size_t windows = plat::TopLevelWindows().size();
    bool dialog_seen = false;
    Run(2000, [&]() { dialog_seen = plat::TopLevelWindows().size() > windows; });
    EXPECT_FALSE(dialog_seen);
    EXPECT_TRUE(frame->Alive());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"interrupt 2000"}));
}

TEST_F(FrameCommandTest, NewGameChoices) {
    struct Case {
        const char* name;
        int button;
        std::vector<std::string> calls;
    } cases[] = {
        {"Black: the board turns and the engine opens", 2000,
         {"local 1", "mode 0", "turned 1", "new", "update", "computer"}},
        {"White", 2001, {"mode 0", "turned 0", "new", "update"}},
        {"network", 2003, {"mode 2", "connect"}},
        {"two players keep the board as it is", 2004, {"mode 1", "new", "update"}},
        {"cancel", 2002, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        Run(2010, Press(c.button));
        EXPECT_EQ(game.calls, c.calls);
    }
}

// A move pair: the second take-back failing (only the engine's opening move
// was played) lets the engine move again.
TEST_F(FrameCommandTest, TakeBackPair) {
    struct Case {
        std::deque<bool> results;
        std::vector<std::string> calls;
    } cases[] = {
        {{true, true}, {"takeback", "takeback"}},
        {{true, false}, {"takeback", "takeback", "go"}},
        {{false}, {"takeback"}},
    };
    for (const Case& c : cases) {
        game.calls.clear();
        game.take_backs = c.results;
        Run(2046);
        EXPECT_EQ(game.calls, c.calls);
    }
    game.calls.clear();
    Run(2047);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"forward", "forward"}));
}

TEST_F(FrameCommandTest, GuardedCommandsAreRefusedInANetworkGame) {
    const std::vector<std::pair<int, std::string>> guarded = {
        {2004, "hint"}, {2008, "load"}, {2046, "takeback"}, {2047, "forward"}, {2080, "boardfile"}};
    for (const auto& [id, call] : guarded) {
        game.network_game = true;
        game.calls.clear();
        Run(id);
        EXPECT_EQ(game.calls, (std::vector<std::string>{"refused"})) << id;
        game.network_game = false;
        game.calls.clear();
        Run(id);
        ASSERT_FALSE(game.calls.empty()) << id;
        EXPECT_EQ(game.calls.front(), call) << id;
    }
    // Saving and rotating are allowed in a network game.
    game.network_game = true;
    game.calls.clear();
    Run(2012);
    Run(2029);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"save", "rotate"}));
}

// The board-file dialog opens in "problems" and the folder the game runs in
// is current again afterwards, even when "problems" is a link elsewhere or
// missing.
TEST_F(FrameCommandTest, ProblemsFolderNeverLosesTheCurrentFolder) {
    namespace fs = std::filesystem;
    const fs::path root = settings.folder() / "game";
    const fs::path elsewhere = settings.folder() / "elsewhere" / "deep";
    fs::create_directories(root);
    fs::create_directories(elsewhere);
    plat::CurrentDirectoryGuard restore_for_other_tests;
    ASSERT_TRUE(plat::SetCurrentDirectory(root.string()));
    const std::string home = plat::CurrentDirectory();

    Run(2080);  // no "problems": the dialog opens where the game is
    EXPECT_EQ(game.folder_during_load, home);
    EXPECT_EQ(plat::CurrentDirectory(), home);

    fs::create_directory_symlink(elsewhere, root / "problems");
    Run(2080);
    EXPECT_NE(game.folder_during_load, home);
    EXPECT_EQ(plat::CurrentDirectory(), home);
    EXPECT_EQ(fs::current_path(), fs::path(home));
}

TEST_F(FrameCommandTest, MissingServerProgramIsReported) {
    plat::CurrentDirectoryGuard restore_for_other_tests;
    ASSERT_TRUE(plat::SetCurrentDirectory(settings.folder().string()));
    Run(2058);
    EXPECT_EQ(frame->notices, (std::vector<std::string>{"Can't find Server"}));
}

// Commands whose dialogs belong to later parts of the game say so.
TEST_F(FrameCommandTest, CommandsOfLaterPartsGiveANotice) {
    for (int id : {2006, 2014, 2044, 2053, 2056, 2057, 2060}) {
        frame->notices.clear();
        Run(id);
        ASSERT_EQ(frame->notices.size(), 1u) << id;
        EXPECT_NE(frame->notices[0].find("not available yet"), std::string::npos) << id;
    }
    bool options_shown = false;
    frame->show_network_options = [&](plat::Window& f, Point origin) {
        options_shown = &f == frame.get() && origin == Point{112, 84};
    };
    frame->notices.clear();
    Run(2014);
    EXPECT_TRUE(options_shown);
    EXPECT_TRUE(frame->notices.empty());
    EXPECT_TRUE(game.calls.empty());
}

}  // namespace
}  // namespace app
