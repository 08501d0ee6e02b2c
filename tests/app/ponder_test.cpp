/*
 * Plays short games against an engine that searches on the player's time, and checks whether its
 * second reply comes from that search. A queued action waits for the search to begin and then
 * makes the player's second move, so it has to be queued before the first move is played.
 * ReplyFromPonder then tells which search gave the answer.
 */
#include "game_fixture.h"

namespace app::test {
namespace {

class PonderTest : public GameTest {
protected:
    void SetUp() override {
        Prefs prefs;
        prefs.think_when_idle = true;
        prefs.ply = 3;
        Start(prefs);
    }
    // Once the engine searches its reply on the player's time, the player
    // moves: the expected move, or another one.
    void MoveWhilePondering(bool expected) {
        // Runs while the game is being played and queues itself again until the engine ponders.
        actions.Queue([this, expected] {
            // Giving up leaves player_move_ null, which the tests report instead of waiting
            // forever.
            if (++waits_ > kMaxWaits) return;
            if (!chess->Pondering()) return MoveWhilePondering(expected);
            const engine::Move move =
                expected ? static_cast<const engine::Move&>(chess->PredictedMove()) : OtherMove(chess->PredictedMove());
            chess->SetCurrentMove(engine::UndoableMove(chess->GetBoard(), move));
            // Posted, so the move is handled by the view's message loop after this action returns.
            view.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
            player_move_ = move;
        });
    }
    // The first legal move that differs from the given one, or the null move if there is none.
    engine::Move OtherMove(const engine::Move& not_this) const {
        engine::MoveList moves;
        const int n = engine::GenerateLegalMoves(chess->GetBoard(), moves);
        for (int i = 0; i < n; ++i) {
            if (!(moves[i] == not_this)) return moves[i];
        }
        return engine::Move::Null();
    }
    static constexpr int kMaxWaits = 1'000'000;
    int waits_ = 0;
    engine::Move player_move_;
};

TEST_F(PonderTest, TheExpectedMoveIsAnsweredByTheSearchAlreadyRunning) {
    MoveWhilePondering(true);
    Play("e2", "e4");
    ASSERT_FALSE(player_move_.IsNull()) << "the engine never searched on the player's time";
    // Two moves by each side; entry 2 is the player's second move.
    ASSERT_EQ(chess->GetMoveLog().Current(), 4);
    EXPECT_EQ(static_cast<const engine::Move&>(chess->GetMoveLog().Entry(2)), player_move_);
    EXPECT_TRUE(chess->ReplyFromPonder());
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
}

TEST_F(PonderTest, AnotherMoveStartsAFreshSearch) {
    MoveWhilePondering(false);
    Play("e2", "e4");
    ASSERT_FALSE(player_move_.IsNull());
    ASSERT_EQ(chess->GetMoveLog().Current(), 4);
    EXPECT_EQ(static_cast<const engine::Move&>(chess->GetMoveLog().Entry(2)), player_move_);
    EXPECT_FALSE(chess->ReplyFromPonder());
    EXPECT_TRUE(chess->LocalToMove());
}

TEST_F(PonderTest, AReplyFoundBeforeThePlayerMovesIsPlayedAtOnce) {
    Play("e2", "e4");
    // The search has ended but its predicted move remains, so the reply is ready before the player
    // moves.
    ASSERT_FALSE(chess->Pondering());
    const engine::Move expected = chess->PredictedMove();
    ASSERT_FALSE(expected.IsNull());
    chess->SetCurrentMove(engine::UndoableMove(chess->GetBoard(), expected));
    view.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
    session.RunUntilIdle();
    ASSERT_EQ(chess->GetMoveLog().Current(), 4);
    EXPECT_TRUE(chess->ReplyFromPonder());
    // A new game forgets it.
    chess->Perform(cmd::kNewGame);
    EXPECT_FALSE(chess->ReplyFromPonder());
}

}  // namespace
}  // namespace app::test
