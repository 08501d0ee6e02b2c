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
        Start(prefs);
        Play("e2", "e4");
        ASSERT_EQ(chess->move_log.Current(), 2);
        frame.on_thinking = [this, inside]() {
            if (queued_) return;
            queued_ = true;
            actions.Queue([this, inside]() {
                ran_inside_search = chess->search_running;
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
    EXPECT_EQ(chess->move_log.Current(), 0);
    EXPECT_EQ(chess->board.SideToMove(), engine::kWhite);
    EXPECT_TRUE(chess->local_to_move);
    EXPECT_EQ(chess->last_command, cmd::kNoCommand);
    EXPECT_FALSE(frame.thinking);
}

// The two take-backs of UNDO_MOVE run together after the search: the
// player's move and the engine's previous reply go, and the engine, being
// to move, answers again, so the game never stands frozen.
TEST_F(DeferralTest, UndoMovePairDuringTheSearchIsDeferredWhole) {
    InterruptSecondReply([this] { frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUndoMove)); });
    EXPECT_EQ(chess->move_log.Current(), 2);
    EXPECT_EQ(chess->move_log.Entry(0).Text(), "e4");
    EXPECT_EQ(chess->board.SideToMove(), engine::kWhite);
    EXPECT_TRUE(chess->local_to_move);
}

// The new-game choice "Black" is mode, side, new game and the engine's first
// move as one command: the engine takes White on the new board.
TEST_F(DeferralTest, NewGameAsBlackDuringTheSearchGivesTheEngineWhite) {
    InterruptSecondReply([this] { chess->OnNewGameChoice(cmd::kChoiceBlack); });
    EXPECT_EQ(chess->other_side, engine::kWhite);
    EXPECT_EQ(chess->move_log.Current(), 1);
    EXPECT_EQ(chess->board.SideToMove(), engine::kBlack);
    EXPECT_TRUE(chess->local_to_move);
    EXPECT_TRUE(view.turned);
}

TEST_F(DeferralTest, ComputerPlaysTwiceGivesTheMoveBack) {
    InterruptSecondReply([this] { frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kComputerPlays)); });
    EXPECT_EQ(chess->move_log.Current(), 3);
    EXPECT_EQ(chess->board.SideToMove(), engine::kBlack);
    EXPECT_TRUE(chess->local_to_move) << "the player now moves Black";
    EXPECT_EQ(chess->other_side, engine::kBlack);
}

TEST_F(DeferralTest, CommandsRunAtOnceWithoutASearch) {
    Start();
    Command(cmd::kClockReset);
    EXPECT_EQ(chess->last_command, cmd::kClockReset);
    Command(cmd::kNewGame);
    EXPECT_EQ(chess->last_command, cmd::kNoCommand);  // the reset after it
}

class FakeNetwork : public NetworkPlay {
public:
    bool Connected() const override { return true; }
    void SendMove(const engine::MoveRecord& move) override { sent.push_back(move); }
    void GameOver(int outcome) override { outcomes.push_back(outcome); }
    void Connect() override {}
    void CloseConnection() override {}
    void SendPrivateMessage() override {}
    void GiveUp() override {}
    void Remind() override {}
    void ShowChat(bool) override {}
    std::vector<engine::MoveRecord> sent;
    std::vector<int> outcomes;
};

class OkLimits : public DocumentDialogs {
public:
    int RunPreferences(engine::Preferences&) override { return 0; }
    bool RunSkins(std::string&, std::string&, std::string&) override { return false; }
    void RunGameMoves() override {}
    int RunSearchLimits(engine::TimeControl&, engine::TimeControl&) override { return 1; }
};

// Confirmed search limits restart only the engine's own turn.
TEST_F(DeferralTest, SearchLimitsStartTheEngineOnlyOnItsTurn) {
    Start();
    OkLimits dialogs;
    chess->dialogs = &dialogs;
    Command(cmd::kSearchLimits);  // the player's turn: nothing moves
    EXPECT_EQ(chess->move_log.Current(), 0);
    chess->local_to_move = false;  // the engine's turn, stopped earlier
    Command(cmd::kSearchLimits);
    EXPECT_EQ(chess->move_log.Current(), 1);
    EXPECT_TRUE(chess->local_to_move);

    FakeNetwork network;
    chess->network = &network;
    chess->game_mode = kNetworkGame;
    chess->local_to_move = false;  // the remote player's turn
    Command(cmd::kSearchLimits);
    EXPECT_EQ(chess->move_log.Current(), 1);
    EXPECT_FALSE(frame.thinking);
    chess->network = nullptr;
    chess->dialogs = nullptr;
}

TEST_F(DeferralTest, NetworkGameSendsTheLocalMoveAndRefusesIllegalRemoteOnes) {
    Start();
    FakeNetwork network;
    chess->network = &network;
    chess->game_mode = kNetworkGame;
    SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    Play("a1", "a8");
    ASSERT_EQ(network.sent.size(), 1u);
    EXPECT_EQ(network.outcomes, std::vector<int>{2});
    EXPECT_FALSE(chess->local_to_move);
    Command(cmd::kUndoMove);
    EXPECT_EQ(Notices("Disable in Network Game"), 1);
    // A remote move that cannot be played changes nothing.
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_FALSE(chess->ApplyRemoteMove(engine::MoveRecord(chess->board, engine::Move(engine::SquareFromText("e2"),
                                                                                      engine::SquareFromText("e4")))));
    EXPECT_TRUE(chess->ApplyRemoteMove(engine::MoveRecord(chess->board, engine::Move(engine::SquareFromText("e7"),
                                                                                     engine::SquareFromText("e5")))));
    EXPECT_EQ(chess->move_log.Current(), 1);
    chess->network = nullptr;
}

}  // namespace
}  // namespace app::test
