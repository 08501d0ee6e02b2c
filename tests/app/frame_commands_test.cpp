#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "app/dialogs/save_slot_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "loopback_dial.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/files/current_directory.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"
#include "temp_dir.h"

namespace app {
namespace {

using plat::Point;
using plat::Rect;

// Records what the frame asks of the document.
class FakeGame : public GameCommands {
public:
    bool Admit(int command) override {
        calls.push_back("admit " + std::to_string(command));
        return !searching;
    }
    void NewGameChoice(int choice) override { calls.push_back("choice " + std::to_string(choice)); }
    void CloseConnection() override { calls.push_back("close"); }

    std::vector<std::string> calls;
    bool searching = false;
};

// A network game that is connected or not, as the test says.
class SwitchedNetwork : public NetworkPlay {
public:
    bool Connected() const override { return connected; }
    void SendMove(const engine::MoveRecord&) override {}
    void GameOver(GameResult) override {}
    void Connect() override {}
    void CloseConnection() override { connected = false; }
    void SendPrivateMessage() override {}
    void GiveUp() override {}
    void Remind() override {}
    void ShowChat(bool) override {}
    bool connected = false;
};

constexpr int kCancelled = 2;

class RecordingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void ShowMessage(std::string_view text) override { notices.emplace_back(text); }
    std::vector<std::string> notices;
};

class FrameCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<RecordingFrame>(
            settings.store, document, [this](plat::Window& f, std::string_view, Point origin) -> plat::ViewWindow* {
                return test::StandInView::Make(f, Rect::FromSize(Point{148, 11} + origin, {20, 20}), &document);
            });
        ASSERT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        // A ticking clock never lets a dialog's loop fall idle for the scripted answer.
        frame->clock_view()->StopTicking();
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
    // Runs a command and names what it brought up; a dialog is cancelled.
    // Polled by a timer: a dialog's caret never lets the loop fall idle.
    std::string Opened(int command) {
        const bool hinted = document.HintShown();
        std::string opened;
        constexpr int kPoll = 77;
        frame->StartTimer(kPoll, 20, [&](plat::Window& w, int id) {
            plat::Window* top = plat::ActiveWindow();
            if (auto* slots = dynamic_cast<CSaveSlotDlg*>(top)) {
                opened = slots->script_name == "saveboard" ? "save slots" : "load slots";
            } else if (dynamic_cast<plat::FileChooser*>(top)) {
                opened = "file dialog";
            } else {
                return;
            }
            w.StopTimer(id);
            plat::EndModal(*top, kCancelled);
        });
        frame->RouteCommand(command, 0, plat::kNoWindow);
        session.RunUntilIdle();
        frame->StopTimer(kPoll);
        if (!hinted && document.HintShown()) opened = "hint";
        return opened;
    }
    std::function<void()> Key(plat::Key key, int character) {
        return [this, key, character]() { session.PressKey(key, 0, character); };
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    Chess document{settings.store};
    FakeGame game;
    std::unique_ptr<RecordingFrame> frame;
};

TEST_F(FrameCommandTest, ExitAskedAndAnswered) {
    Run(2000, Press(2001));  // CANCEL_EXIT
    EXPECT_TRUE(frame->Alive());
    Run(2000, Key(plat::Key::Escape, 27));
    EXPECT_TRUE(frame->Alive());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"admit 2000", "admit 2000"}));
    Run(2000, Press(2000));  // OK_EXIT
    EXPECT_FALSE(frame->Alive());
    EXPECT_EQ(game.calls.back(), "close");
}

// Without the dialog's script the player is asked in a plain box, and can
// still leave.
TEST_F(FrameCommandTest, ExitWithoutItsDialogAsksInAPlainBox) {
    resources.RemoveScript("exit");
    Run(2000, Key(plat::Key::Escape, 27));
    EXPECT_TRUE(frame->Alive());
    Run(2000, Key(plat::Key::Enter, 13));
    EXPECT_FALSE(frame->Alive());
    EXPECT_EQ(resources.messages.front(), "Cant find resourse exit,type TXT");
}

// While the engine thinks, exit only stops the search: it comes back later.
TEST_F(FrameCommandTest, ExitDuringASearchShowsNoDialogYet) {
    game.searching = true;
    const size_t windows = plat::TopLevelWindows().size();
    bool dialog_seen = false;
    Run(2000, [&]() { dialog_seen = plat::TopLevelWindows().size() > windows; });
    EXPECT_FALSE(dialog_seen);
    EXPECT_TRUE(frame->Alive());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"admit 2000"}));
}

// Each choice goes to the document whole; cancelling changes nothing.
TEST_F(FrameCommandTest, NewGameChoices) {
    for (int button : {2000, 2001, 2003, 2004}) {
        game.calls.clear();
        Run(2010, Press(button));
        EXPECT_EQ(game.calls, (std::vector<std::string>{"choice " + std::to_string(button)}));
    }
    game.calls.clear();
    Run(2010, Press(2002));
    Run(2010, Key(plat::Key::Escape, 27));
    EXPECT_TRUE(game.calls.empty());
}

// The face's buttons for loading and hints are refused in a network game by
// the document's table; out of one they do their work. Saving and rotating
// are allowed in a network game.
TEST_F(FrameCommandTest, GuardedCommandsAreRefusedInANetworkGame) {
    SwitchedNetwork network;
    document.SetNetwork(&network);
    settings.store.WriteInt("positioncentr", 1);  // LOAD_GAME and SAVE_GAME open the position slots
    const struct {
        int id;
        const char* done;  // out of a network game
    } cases[] = {{2004, "hint"}, {2008, "load slots"}, {2080, "file dialog"}};
    for (const auto& c : cases) {
        for (bool connected : {true, false}) {
            SCOPED_TRACE(std::to_string(c.id) + (connected ? " connected" : ""));
            network.connected = connected;
            frame->notices.clear();
            const std::string done = Opened(c.id);
            if (connected) {
                EXPECT_EQ(frame->notices, (std::vector<std::string>{"Disable in Network Game"}));
                EXPECT_EQ(done, "");
            } else {
                EXPECT_TRUE(frame->notices.empty());
                EXPECT_EQ(done, c.done);
            }
        }
    }
    network.connected = true;
    frame->notices.clear();
    EXPECT_EQ(Opened(2012), "save slots");
    Run(2029);
    EXPECT_TRUE(frame->notices.empty());
    document.SetNetwork(nullptr);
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

    std::string folder_during_load;
    auto note_folder = [&] {
        folder_during_load.clear();
        frame->StartTimer(78, 20, [&](plat::Window& w, int id) {
            if (auto* chooser = dynamic_cast<plat::FileChooser*>(plat::ActiveWindow())) {
                folder_during_load = plat::CurrentDirectory();
                w.StopTimer(id);
                plat::EndModal(*chooser, kCancelled);
            }
        });
    };
    note_folder();
    Run(2080);  // no "problems": the dialog opens where the game is
    EXPECT_EQ(folder_during_load, home);
    EXPECT_EQ(plat::CurrentDirectory(), home);

    fs::create_directory_symlink(elsewhere, root / "problems");
    note_folder();
    Run(2080);
    EXPECT_NE(folder_during_load, home);
    EXPECT_EQ(plat::CurrentDirectory(), home);
    EXPECT_EQ(fs::current_path(), fs::path(home));
}

TEST_F(FrameCommandTest, MissingServerProgramIsReported) {
    plat::CurrentDirectoryGuard restore_for_other_tests;
    ASSERT_TRUE(plat::SetCurrentDirectory(settings.folder().string()));
    Run(2058);
    EXPECT_EQ(frame->notices, (std::vector<std::string>{"Can't find Server"}));
}

// Whether something on this machine accepts a connection at the port.
bool Accepts(int port) { return testsupport::DialLoopback(static_cast<uint16_t>(port)).has_value(); }

// The button starts the server built beside the game, once however often it
// is pressed, and the server ends with the game. The folder's "server"
// becomes the real one on a free loopback port, noting each start first.
TEST_F(FrameCommandTest, ServerButtonStartsTheBuiltServerWhichEndsWithTheGame) {
    TempDir folder;
    chmod(folder
              .Write("server", "#!/bin/sh\necho $$ >> starts\nexec '" QV_SERVER_PROGRAM
                               "' --port 0 --address 127.0.0.1 --data data > listening\n")
              .c_str(),
          0755);
    plat::CurrentDirectoryGuard restore_for_other_tests;
    ASSERT_TRUE(plat::SetCurrentDirectory(folder.path().string()));

    Run(2058);
    const std::string prefix = "listening on 127.0.0.1:";
    std::string listening;
    for (int i = 0; i < 3000 && listening.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        listening = ReadWholeFile(folder / "listening");
    }
    ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
    const int port = std::stoi(listening.substr(prefix.size()));
    EXPECT_TRUE(Accepts(port));
    Run(2058);
    EXPECT_TRUE(frame->notices.empty());
    const std::string starts = ReadWholeFile(folder / "starts");
    ASSERT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
    const pid_t server = std::stoi(starts);

    frame.reset();
    EXPECT_TRUE(kill(server, 0) != 0 && errno == ESRCH) << "the server outlived the game";
    EXPECT_FALSE(Accepts(port));
}

TEST_F(FrameCommandTest, NetworkOptionsOpenAtTheFaceOrigin) {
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
