/*
 * Plays whole games through the GameTest fixture and checks what the take-back and forward
 * commands leave behind. The first test records a Snapshot after each ply and compares it with the
 * state found when the move list is walked back and forth. The others compare the moves on the
 * board (Current) with the moves in the list (Count) to tell whether the engine answered and whose
 * turn it is. Tests that loop over cases start a new game for each case and tear down the old one
 * first.
 */
#include "game_fixture.h"

namespace app::test {
namespace {

struct Snapshot {
    std::string fen;
    uint32_t hash;
    int history;
    int current;
    engine::Side clock_side;
    bool local_to_move;
    std::string last_san;
    bool operator==(const Snapshot&) const = default;
};

// GoogleTest prints a Snapshot through this when EXPECT_EQ fails, so the differing field can be
// read from the message.
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << s.fen << " hash " << s.hash << " history " << s.history << " current " << s.current << " clock "
               << s.clock_side << " local " << s.local_to_move << " san " << s.last_san;
}

class TakeBackTest : public GameTest {
protected:
    Snapshot Take() const {
        // The values fill Snapshot by position, so their order must follow its fields.
        return {Fen(),
                chess->GetBoard().HashCode(),
                chess->History().Count(),
                chess->GetMoveLog().Current(),
                chess->GameClock().GetSide(),
                chess->LocalToMove(),
                chess->LastSan()};
    }
};

// Captures, en passant, both castlings and an under-promotion.
TEST_F(TakeBackTest, TakeBackAndForwardRestoreEverything) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    const char* moves[][2] = {{"e2", "e4"}, {"d7", "d5"}, {"e4", "d5"}, {"c7", "c5"}, {"d5", "c6"},
                              {"g8", "f6"}, {"g1", "f3"}, {"e7", "e6"}, {"f1", "c4"}, {"f8", "e7"},
                              {"e1", "g1"}, {"e8", "g8"}, {"c6", "b7"}, {"b8", "c6"}, {"b7", "a8"}};
    // The starting position is entry 0, so snapshots[i] is the state after i plies and the 15
    // moves give 16 entries.
    std::vector<Snapshot> snapshots{Take()};
    for (const auto& m : moves) {
        // The clicks that choose the knight are set up before Play, because the move itself asks
        // for the piece. std::string makes this compare text, not pointers.
        if (std::string(m[1]) == "a8") ClickLater({At(kKnight), At(kOk)});
        Play(m[0], m[1]);
        snapshots.push_back(Take());
    }
    ASSERT_EQ(chess->GetMoveLog().Current(), 15);
    EXPECT_EQ(chess->LastSan(), "bxa8=N");
    EXPECT_EQ(chess->GetBoard().PieceAt(engine::SquareFromText("a8")),
              engine::Piece::Make(engine::kKnight, engine::kWhite));
    // The board stands at ply 15, so the first take-back must match entry 14 and the last one the
    // starting position.
    for (int i = 14; i >= 0; --i) {
        Command(cmd::kTakeBack);
        EXPECT_EQ(Take(), snapshots[static_cast<size_t>(i)]) << "back to ply " << i;
    }
    Command(cmd::kTakeBack);
    EXPECT_EQ(frame.notices, std::vector<std::string>{"No moves to take back"});
    EXPECT_TRUE(chess->CurrentMove().IsNull());
    // No clicks are set up for this pass, so the last step must bring the knight back without the
    // piece being chosen again.
    for (int i = 1; i <= 15; ++i) {
        Command(cmd::kForward);
        EXPECT_EQ(Take(), snapshots[static_cast<size_t>(i)]) << "forward to ply " << i;
    }
    Command(cmd::kForward);  // at the end: nothing
    EXPECT_EQ(Take(), snapshots.back());
    EXPECT_EQ(chess->GetMoveLog().Count(), 15);
}

TEST_F(TakeBackTest, AMoveAfterTakingBackCutsTheListAndTheEngineAnswers) {
    Start();
    Play("e2", "e4");
    Play("d2", "d4");
    // Two moves by the player and two replies; UNDO_MOVE then takes back a pair, which leaves 2.
    ASSERT_EQ(chess->GetMoveLog().Current(), 4);
    Command(cmd::kUndoMove);
    EXPECT_EQ(chess->GetMoveLog().Current(), 2);
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
    Command(cmd::kRedoMove);
    EXPECT_EQ(chess->GetMoveLog().Current(), 4);
    Command(cmd::kUndoMove);
    Play("g1", "f3");
    // Two moves kept, Nf3 and its reply make 4 again. The count was 4 before as well, so only the
    // text of entry 2 tells the new line from the old d4.
    EXPECT_EQ(chess->GetMoveLog().Count(), 4);
    EXPECT_EQ(chess->GetMoveLog().Entry(2).Text(), "Nf3");
    sounds.ids.clear();
    Command(cmd::kUndoMove);
    Command(cmd::kRedoMove);
    EXPECT_TRUE(sounds.ids.empty()) << "forward plays no sounds";
}

TEST_F(TakeBackTest, UndoingTheEnginesOnlyMoveLetsItMoveAgain) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceBlack);
    session.RunUntilIdle();
    ASSERT_EQ(chess->GetMoveLog().Current(), 1);
    Command(cmd::kUndoMove);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1) << "taken back, then played again";
    EXPECT_TRUE(chess->LocalToMove());
    // Current is 1 both before and after the command, so the absence of a notice is what shows
    // that something was taken back.
    EXPECT_TRUE(frame.notices.empty()) << "a move was taken back";
}

// Taking back gives the engine a move again only in a game against it and
// only for its own side; against the engine it ends with the player to move,
// and what UNDO_MOVE took back stays for REDO_MOVE. "No moves to take back"
// only when nothing was.
TEST_F(TakeBackTest, TakingBackNeverGivesTheEngineThePlayersSide) {
    // White mates with Ra8 after any move; Black's only move is Kg8.
    constexpr const char* kMateInTwo = "7k/5p1p/5P1P/8/8/8/8/R1K5 w - - 0 1";
    const struct {
        const char* game;
        std::function<void()> play;
        int current;  // moves on the board after taking back
        int kept;     // moves REDO_MOVE can bring back
        int redone;   // moves on the board after REDO_MOVE: the engine answers a move brought back onto its turn
        int nothing_notices = 0;
    } cases[] = {
        {"two players, nothing played",
         [this] {
             chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
             Command(cmd::kUndoMove);
         },
         0, 0, 0, 1},
        {"two players, one move",
         [this] {
             chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
             Play("e2", "e4");
             // The one move stays in the list, and REDO_MOVE brings back just that one, since no
             // engine answers here.
             Command(cmd::kUndoMove);
         },
         0, 1, 1},
        {"against the engine, during its reply to the first move",
         [this] {
             frame.on_thinking = [this] {
                 frame.on_thinking = nullptr;
                 actions.Queue([this] { frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUndoMove)); });
             };
             // Only e4 is on the board when the command arrives. It is taken back and kept, and
             // REDO_MOVE puts it back and draws a reply, which makes 2.
             Play("e2", "e4");
         },
         0, 1, 2},
        {"against the engine, a single take-back of its reply",
         [this] {
             Play("e2", "e4");
             // Taking back the reply alone leaves Black to move, so the engine plays again: 2 on
             // the board and nothing left to redo.
             Command(cmd::kTakeBack);
         },
         2, 2, 2},
        {"against the engine, after mating it",
         [this] {
             SetPosition(kMateInTwo);
             Play("c1", "d1");
             Play("a1", "a8");
             // A failed ASSERT leaves only this lambda; the checks in the loop still run.
             ASSERT_EQ(Notices("Checkmate!"), 1);
             // Kd1, Kg8 and Ra8 are three plies. Only the mating move goes back, as that already
             // leaves White to move.
             Command(cmd::kUndoMove);
         },
         2, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        Prefs prefs;
        prefs.ply = 4;
        Start(prefs);
        c.play();
        session.RunUntilIdle();
        EXPECT_EQ(chess->GetMoveLog().Current(), c.current);
        EXPECT_EQ(chess->GetMoveLog().Count(), c.kept) << "the engine played again";
        EXPECT_EQ(Notices("No moves to take back"), c.nothing_notices);
        EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
        EXPECT_TRUE(chess->LocalToMove());
        EXPECT_FALSE(frame.thinking);
        // Redo comes last because it changes the counts checked above.
        Command(cmd::kRedoMove);
        EXPECT_EQ(chess->GetMoveLog().Current(), c.redone);
        TearDown();
        chess.reset();
        // The frame outlives each case, so the notice of the first case would otherwise be counted
        // in the second, which expects none.
        frame.notices.clear();
    }
}

// The player's move taken back while the engine thinks its reply, then brought
// forward again: the engine is to move, and it answers, as it answers the
// move when the player makes it.
TEST_F(TakeBackTest, AMoveBroughtForwardOntoTheEnginesTurnIsAnswered) {
    const struct {
        const char* commands;
        int back;
        int forward;
    } cases[] = {
        {"UNDO_MOVE, REDO_MOVE", cmd::kUndoMove, cmd::kRedoMove},
        {"take back, forward one move", cmd::kTakeBack, cmd::kForward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        Start();
        frame.on_thinking = [this, back = c.back] {
            frame.on_thinking = nullptr;
            actions.Queue([this, back] { frame.Post(plat::msg::kCommand, plat::CommandParam(back)); });
        };
        Play("e2", "e4");
        session.RunUntilIdle();
        // The reply is not on the board yet, so either command takes back just e4. Without this
        // the count of 2 below would prove nothing.
        ASSERT_EQ(chess->GetMoveLog().Current(), 0);
        ASSERT_TRUE(chess->LocalToMove());
        Command(c.forward);
        EXPECT_EQ(chess->GetMoveLog().Current(), 2) << "the engine did not answer";
        EXPECT_EQ(chess->GetMoveLog().Entry(0).Text(), "e4");
        EXPECT_TRUE(chess->LocalToMove()) << "the board takes the player's move";
        EXPECT_FALSE(frame.thinking);
        TearDown();
        chess.reset();
    }
}

}  // namespace
}  // namespace app::test
