#include "game_fixture.h"

#include "engine/hint_list.h"

namespace app::test {
namespace {

class HintsTest : public GameTest {
protected:
    bool HintButtonsShown() {
        return frame.buttons[cmd::kAcceptHint] && frame.buttons[cmd::kAnotherHint] && !frame.buttons[cmd::kShowHint];
    }
};

TEST_F(HintsTest, AnotherCyclesThroughTheCandidates) {
    Prefs prefs;
    prefs.use_book = true;
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // from the book
        "4k3/8/8/8/8/2n5/8/R3K3 w Q - 0 1",                          // by ranking
    };
    Start(prefs);
    for (const char* fen : positions) {
        SetPosition(fen);
        Command(cmd::kGiveHint);
        ASSERT_TRUE(chess->HintShown()) << fen;
        EXPECT_TRUE(HintButtonsShown());
        const int count = chess->Hints()->Count();
        ASSERT_GE(count, 2) << fen;
        std::vector<engine::Move> seen{engine::HintMove()};
        for (int i = 0; i < count; ++i) {
            Command(cmd::kAnotherHint);
            seen.push_back(engine::HintMove());
            EXPECT_EQ(view.marked.back(), engine::HintMove());
            EXPECT_EQ(Chess::IsLegalUserMove(chess->GetBoard(), seen.back().From(), seen.back().To()), true);
        }
        EXPECT_EQ(seen.back(), seen.front()) << "back to the first after the last";
        EXPECT_NE(seen[1], seen[0]);
    }
}

TEST_F(HintsTest, AcceptPlaysTheShownHintAndTheEngineAnswers) {
    Prefs prefs;
    prefs.use_book = true;
    Start(prefs);
    Command(cmd::kGiveHint);
    Command(cmd::kAnotherHint);
    const engine::Move shown = engine::HintMove();
    Command(cmd::kAcceptHint);
    ASSERT_EQ(chess->GetMoveLog().Current(), 2);
    EXPECT_EQ(static_cast<const engine::Move&>(chess->GetMoveLog().Entry(0)), shown);
    EXPECT_FALSE(chess->HintShown());
    EXPECT_TRUE(frame.buttons[cmd::kShowHint]);
    EXPECT_FALSE(frame.buttons[cmd::kAcceptHint]);
    EXPECT_TRUE(chess->LocalToMove());
}

TEST_F(HintsTest, NoHintWithoutAMove) {
    Start();
    SetPosition("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    Command(cmd::kGiveHint);
    EXPECT_EQ(frame.notices, std::vector<std::string>{"No Hint ..."});
    EXPECT_FALSE(chess->HintShown());
}

// A hint is for the position it was given in: take-back, forward and any
// move drop it, and accept plays only a legal move on the local turn.
TEST_F(HintsTest, AStaleHintIsNeverPlayed) {
    Prefs prefs;
    prefs.use_book = true;
    Start(prefs);
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    Play("e2", "e4");
    Command(cmd::kGiveHint);
    ASSERT_TRUE(chess->HintShown());
    Command(cmd::kTakeBack);
    EXPECT_FALSE(chess->HintShown());
    Command(cmd::kAcceptHint);
    EXPECT_EQ(chess->GetMoveLog().Current(), 0);
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    Command(cmd::kGiveHint);
    Command(cmd::kForward);
    EXPECT_FALSE(chess->HintShown());

    // Not the local player's turn (the network opponent's, say).
    Command(cmd::kGiveHint);
    ASSERT_TRUE(chess->HintShown());
    chess->SetLocalToMove(false);
    Command(cmd::kAcceptHint);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_FALSE(chess->HintShown());

    // The board view's own hint search leaves the shown hint alone.
    chess->SetLocalToMove(true);
    Command(cmd::kGiveHint);
    const engine::Move shown = engine::HintMove();
    engine::Move other;
    chess->GetHintMove(other);
    EXPECT_EQ(engine::HintMove(), shown);
}

// Hint commands arriving while the hint ranking pumps messages are ignored:
// they would free the list being filled and stack searches.
TEST_F(HintsTest, HintCommandsInsideTheRankingAreIgnored) {
    Start();
    SetPosition("4k3/8/8/8/8/2n5/8/R3K3 w Q - 0 1");
    for (int i = 0; i < 5; ++i) {
        frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kGiveHint));
        frame.Post(plat::msg::kCommand, plat::CommandParam(cmd::kAnotherHint));
    }
    int searches_inside = 0;
    actions.Queue([&] { searches_inside = engine::Search::RunningSearches(); });
    chess->Perform(cmd::kGiveHint);  // the ranking dispatches the queued commands
    EXPECT_EQ(searches_inside, 1);
    EXPECT_EQ(engine::Search::RunningSearches(), 0);
    ASSERT_TRUE(chess->HintShown());
    EXPECT_EQ(view.marked.size(), 1u);
    EXPECT_EQ(Chess::IsLegalUserMove(chess->GetBoard(), engine::HintMove().From(), engine::HintMove().To()), true);
    session.RunUntilIdle();
}

}  // namespace
}  // namespace app::test
