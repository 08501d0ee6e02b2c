#include "app/dialogs/game_dialogs.h"
#include "dialog_driver.h"
#include "game_fixture.h"

namespace app::test {
namespace {

// Commands that arrive while the engine thinks (through the search's message
// pump) stop its turn and run once the search has unwound.
class DeferralTest : public GameTest {
protected:
    // The engine's first reply, then a player's move whose answer is
    // interrupted by what `inside` does.
    void InterruptSecondReply(std::function<void()> inside) {
        Prefs prefs;
        prefs.ply = 5;
        frame.on_thinking = nullptr;
        Start(prefs);
        Play("e2", "e4");
        ASSERT_EQ(chess->GetMoveLog().Current(), 2);
        queued_ = false;
        frame.on_thinking = [this, inside]() {
            if (queued_) return;
            queued_ = true;
            actions.Queue([this, inside]() {
                ran_inside_search = chess->SearchRunning();
                inside();
            });
        };
        Play("d2", "d4");
    }
    bool ran_inside_search = false;

private:
    bool queued_ = false;
};

TEST_F(DeferralTest, NewGameDuringTheSearchStartsAfterIt) {
    InterruptSecondReply([this] { frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kNewGame)); });
    EXPECT_TRUE(ran_inside_search);
    EXPECT_EQ(chess->GetMoveLog().Current(), 0);
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_EQ(chess->LastCommand(), cmd::kNoCommand);
    EXPECT_FALSE(frame.thinking);
}

// UNDO_MOVE during the engine's reply runs once the search has unwound and
// takes back the player's move, leaving the player to move. Pressed twice
// during the search, it still runs once.
TEST_F(DeferralTest, UndoMovePairDuringTheSearchIsDeferredWholeAndOnce) {
    for (int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        InterruptSecondReply([this, presses] {
            for (int i = 0; i < presses; ++i) frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUndoMove));
        });
        EXPECT_EQ(chess->GetMoveLog().Current(), 2);
        EXPECT_EQ(chess->GetMoveLog().Entry(0).Text(), "e4");
        EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
        EXPECT_TRUE(chess->LocalToMove());
        TearDown();
        chess.reset();
    }
}

// The new-game choice "Black" is mode, side, new game and the engine's first
// move as one command: the engine takes White on the new board.
TEST_F(DeferralTest, NewGameAsBlackDuringTheSearchGivesTheEngineWhite) {
    InterruptSecondReply([this] { chess->OnNewGameChoice(cmd::kChoiceBlack); });
    EXPECT_EQ(chess->GetOtherSide(), engine::kWhite);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kBlack);
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_TRUE(view.turned);
}

TEST_F(DeferralTest, ComputerPlaysTwiceGivesTheMoveBack) {
    InterruptSecondReply([this] { frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kComputerPlays)); });
    EXPECT_EQ(chess->GetMoveLog().Current(), 3);
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kBlack);
    EXPECT_TRUE(chess->LocalToMove()) << "the player now moves Black";
    EXPECT_EQ(chess->GetOtherSide(), engine::kBlack);
}

TEST_F(DeferralTest, CommandsRunAtOnceWithoutASearch) {
    Start();
    Command(cmd::kClockReset);
    EXPECT_EQ(chess->LastCommand(), cmd::kClockReset);
    Command(cmd::kNewGame);
    EXPECT_EQ(chess->LastCommand(), cmd::kNoCommand);  // the reset after it
}

// A command deferred while a modal dialog runs inside a search waits until
// the search has returned: the dialog keeps taking the player's input and
// the command runs once. Here the flag falls in a one-minute game while the
// player is in a dialog opened inside a search.
TEST_F(DeferralTest, ADialogInsideASearchStaysUsableWhileACommandWaits) {
    constexpr int64_t kSecond = 1000;
    constexpr int64_t kPastTheFlag = 65 * kSecond;
    const struct {
        const char* dialog;
        bool hinting;
        const char* fen;
        const char* from;
        const char* to;
        const char* flag_notice;
    } cases[] = {
        // Preferences opened while the engine thinks: the engine's flag falls.
        {"preferences", false, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e4",
         "Black loses on time!"},
        // A promotion dropped while the hints are ranked: the player's flag falls.
        {"promotion", true, "7k/P6p/8/8/8/8/8/K7 w - - 0 1", "a7", "a8", "White loses on time!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        Prefs prefs;
        prefs.search_type = "Game";
        prefs.minutes = 1;
        Start(prefs);
        GameDialogs dialogs(*chess);
        chess->SetDialogs(&dialogs);
        DialogDriver driver(session);
        SetPosition(c.fen);
        // The player's answer to the dialog, once the flag has fallen.
        bool answered = false;
        auto answer_later = [&] {
            actions.StartTimer(5, static_cast<int>(kPastTheFlag), [&](plat::Window& w, int id) {
                w.StopTimer(id);
                answered = true;
                if (c.hinting) {
                    session.Click(At(kKnight));
                    session.Click(At(kOk));
                } else {
                    driver.Press("PREF_CANCEL");
                }
            });
        };
        // A command taken again and again by the dialog's loop starves its
        // input for ever: after a few rounds the dialog is ended for it.
        int flag_commands = 0;
        frame.on_command = [&](int id) {
            if (id == cmd::kFlagFall && ++flag_commands > 20)
                if (tk::CSkinDialog* top = DialogDriver::Top()) plat::EndModal(*top, DialogDriver::kAbandoned);
        };
        // Each engine turn is timed: virtual time passes only when asked.
        int thinks = 0;
        frame.on_thinking = [&] {
            if (thinks++ == 0 && !c.hinting) {
                actions.Queue([&] {
                    frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kPreferences));
                    answer_later();
                });
            } else {
                actions.Queue([&] { session.Clock().Advance(5 * kSecond); });
            }
        };
        if (c.hinting) {
            frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kGiveHint));
            answer_later();
        }
        Play(c.from, c.to);
        session.RunUntilIdle();
        EXPECT_TRUE(answered);
        EXPECT_LE(flag_commands, 1) << "the flag-fall command was taken again and again";
        EXPECT_EQ(Notices(c.flag_notice), 1);
        if (c.hinting) {
            EXPECT_EQ(chess->GetMoveLog().Entry(0).Promotion(), engine::kKnight) << "the player's choice was made";
        }
        EXPECT_EQ(chess->GetMoveLog().Current(), 2) << "the engine's turn went on";
        EXPECT_TRUE(chess->LocalToMove());
        frame.on_command = nullptr;
        frame.on_thinking = nullptr;
        chess->SetDialogs(nullptr);
        TearDown();
        chess.reset();
        frame.notices.clear();
    }
}

class FakeNetwork : public NetworkPlay {
public:
    bool Connected() const override { return true; }
    void SendMove(const engine::MoveRecord& move) override { sent.push_back(move); }
    void GameOver(GameResult result) override { results.push_back(result); }
    void Connect() override {}
    void CloseConnection() override {}
    void SendPrivateMessage() override {}
    void GiveUp() override {}
    void Remind() override {}
    void ShowChat(bool) override {}
    std::vector<engine::MoveRecord> sent;
    std::vector<GameResult> results;
};

class OkLimits : public DocumentDialogs {
public:
    bool RunPreferences(engine::Preferences&) override { return false; }
    bool RunSkins(std::string&, std::string&, std::string&) override { return false; }
    void RunGameMoves() override {}
    int RunSearchLimits(engine::TimeControl&, engine::TimeControl&) override { return 1; }
};

// Confirmed search limits restart only the engine's own turn.
TEST_F(DeferralTest, SearchLimitsStartTheEngineOnlyOnItsTurn) {
    Start();
    OkLimits dialogs;
    chess->SetDialogs(&dialogs);
    Command(cmd::kSearchLimits);  // the player's turn: nothing moves
    EXPECT_EQ(chess->GetMoveLog().Current(), 0);
    chess->SetLocalToMove(false);  // the engine's turn, stopped earlier
    Command(cmd::kSearchLimits);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_TRUE(chess->LocalToMove());

    FakeNetwork network;
    chess->SetNetwork(&network);
    chess->SetGameMode(kNetworkGame);
    chess->SetLocalToMove(false);  // the remote player's turn
    Command(cmd::kSearchLimits);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_FALSE(frame.thinking);
    chess->SetNetwork(nullptr);
    chess->SetDialogs(nullptr);
}

TEST_F(DeferralTest, NetworkGameSendsTheLocalMoveAndRefusesIllegalRemoteOnes) {
    Start();
    FakeNetwork network;
    chess->SetNetwork(&network);
    chess->SetGameMode(kNetworkGame);
    SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Play("a1", "a8");
    ASSERT_EQ(network.sent.size(), 1u);
    EXPECT_EQ(network.results, std::vector<GameResult>{GameResult::kWhiteWins});  // the local move mated
    EXPECT_FALSE(chess->LocalToMove());
    Command(cmd::kUndoMove);
    EXPECT_EQ(Notices("Disable in Network Game"), 1);
    // A remote move that cannot be played changes nothing.
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_FALSE(chess->ApplyRemoteMove(engine::MoveRecord(
        chess->GetBoard(), engine::Move(engine::SquareFromText("e2"), engine::SquareFromText("e4")))));
    EXPECT_TRUE(chess->ApplyRemoteMove(engine::MoveRecord(
        chess->GetBoard(), engine::Move(engine::SquareFromText("e7"), engine::SquareFromText("e5")))));
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    chess->SetNetwork(nullptr);
}

}  // namespace
}  // namespace app::test
