#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/document/chess.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "dialog_driver.h"
#include "engine/undoable_move.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

using plat::Point;
using plat::Rect;

// The face with its notices recorded, and hooks for when a face button is
// shown and when the engine starts thinking.
class RecordingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void ShowMessage(std::string_view text) override { notices.emplace_back(text); }
    void ShowFaceButton(int id, bool show) override {
        CMainFrame::ShowFaceButton(id, show);
        if (on_button) on_button(id, show);
    }
    void SetThinking(bool thinking) override {
        CMainFrame::SetThinking(thinking);
        if (thinking && on_thinking) std::exchange(on_thinking, nullptr)();
    }
    std::vector<std::string> notices;
    std::function<void(int, bool)> on_button;
    std::function<void()> on_thinking;  // once, when the engine starts thinking
};

// What the player does while the engine thinks about its reply to e2-e4.
enum class Interruption { kExitCancelled, kSaveGameCancelled, kProblemsBoardFile, kHintAccepted };
const char* InterruptionName(Interruption interruption) {
    switch (interruption) {
    case Interruption::kExitCancelled: return "ExitCancelled";
    case Interruption::kSaveGameCancelled: return "SaveGameCancelled";
    case Interruption::kProblemsBoardFile: return "ProblemsBoardFile";
    case Interruption::kHintAccepted: return "HintAccepted";
    }
    return "Unknown";
}
void PrintTo(Interruption interruption, std::ostream* out) { *out << InterruptionName(interruption); }

// The game as the player has it: the real frame with its face buttons and
// dialogs, and the engine answering at a fixed depth.
class EngineTurnTest : public ::testing::TestWithParam<Interruption> {
protected:
    void SetUp() override {
        plat::SettingsStore& store = settings.store;
        store.WriteInt("Preferences/Use Book", 0);
        store.WriteInt("Preferences/Think When Idle", 0);
        store.WriteInt("Preferences/Show Comp. Move", 0);
        store.WriteInt("Preferences/Randomize Moves", 0);
        store.WriteInt("Preferences/Can Resign", 0);
        store.WriteString("Primary Time Control/Search Type", "Ply");
        store.WriteInt("Primary Time Control/ply", 4);
        store.WriteInt("positioncentr", 1);  // SAVE_GAME opens the position slots
        document = std::make_unique<Chess>(store);
        frame = std::make_unique<RecordingFrame>(
            store, *document, [this](plat::Window& f, std::string_view, Point origin) -> plat::ViewWindow* {
                return test::StandInView::Make(f, Rect::FromSize(Point{148, 11} + origin, {20, 20}), document.get());
            });
        ASSERT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        plat::SetMainWindow(frame.get());
    }
    void TearDown() override {
        frame.reset();
        document.reset();
    }

    // What the board view does after a legal drop.
    void Drop(const char* from, const char* to) {
        document->SetCurrentMove(engine::UndoableMove(document->GetBoard(), engine::SquareFromText(from),
                                                      engine::SquareFromText(to), engine::kNoPromotion));
        frame->Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
    }
    // A click on the face button with that id. Input comes after every posted
    // message, so a click queued with a drop lands inside the engine's search.
    void ClickButton(int id) {
        for (const auto& button : frame->buttons())
            if (button->id == id && button->IsVisible()) {
                const Rect r = button->ClientRect();
                session.Click(button->ClientToDesktop({r.Width() / 2, r.Height() / 2}));
                return;
            }
        ADD_FAILURE() << "no visible button " << id;
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    test::DialogDriver driver{session};
    std::unique_ptr<Chess> document;
    std::unique_ptr<RecordingFrame> frame;
};

// A command that stopped the engine's turn runs, and then the engine, still
// to move, takes up its turn: the game never stands with nobody to move.
TEST_P(EngineTurnTest, AStoppedTurnGoesOnAfterTheCommand) {
    std::function<void()> inside_search;
    std::deque<std::function<void()>> dialog;
    switch (GetParam()) {
    case Interruption::kExitCancelled:
        inside_search = [this] { ClickButton(cmd::kExit); };
        dialog = {[this] { driver.Press("CANCEL_EXIT"); }};
        break;
    case Interruption::kSaveGameCancelled:
        inside_search = [this] { ClickButton(cmd::kSaveGameButton); };
        dialog = {[this] { driver.Press("SAVE_CANCEL1"); }};
        break;
    case Interruption::kProblemsBoardFile:  // asked for during a search, it is dropped
        inside_search = [this] {
            frame->on_thinking = [this] { frame->Post(plat::msg::kCommand, plat::CommandParam(cmd::kProblems)); };
        };
        break;
    case Interruption::kHintAccepted:  // the hint is for the engine's side: dropped
        inside_search = [this] {
            frame->on_button = [this](int id, bool show) {
                if (id == cmd::kAcceptHint && show) ClickButton(cmd::kAcceptHint);
            };
            ClickButton(cmd::kShowHint);
        };
        break;
    }
    const size_t steps = dialog.size();
    size_t answered = 0;
    for (auto& step : dialog)
        step = [&answered, step] {
            ++answered;
            step();
        };
    int engine_moves_after_command = 0;
    driver.Run(
        [&] {
            Drop("e2", "e4");
            inside_search();
            session.RunUntilIdle();
            engine_moves_after_command = document->GetMoveLog().Current() - 1;
        },
        dialog);
    EXPECT_EQ(answered, steps) << "the command's dialog was shown and answered";
    EXPECT_EQ(engine_moves_after_command, 1);
    EXPECT_EQ(document->GetBoard().SideToMove(), engine::kWhite);
    EXPECT_TRUE(document->LocalToMove());
    EXPECT_TRUE(frame->Alive());
}

INSTANTIATE_TEST_SUITE_P(Commands, EngineTurnTest,
                         ::testing::Values(Interruption::kExitCancelled, Interruption::kSaveGameCancelled,
                                           Interruption::kProblemsBoardFile, Interruption::kHintAccepted),
                         [](const ::testing::TestParamInfo<Interruption>& param) {
                             return std::string(InterruptionName(param.param));
                         });

}  // namespace
}  // namespace app
