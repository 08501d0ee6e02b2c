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
        actions.Queue([this, expected] {
            if (++waits_ > kMaxWaits) return;
            if (!chess->Pondering()) return MoveWhilePondering(expected);
            const engine::Move move =
                expected ? static_cast<const engine::Move&>(chess->predicted_move) : OtherMove(chess->predicted_move);
            chess->current_move = engine::UndoableMove(chess->board, move);
            view.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
            player_move_ = move;
        });
    }
    engine::Move OtherMove(const engine::Move& not_this) const {
        engine::MoveList moves;
        const int n = engine::GenerateLegalMoves(chess->board, moves);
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
    ASSERT_EQ(chess->move_log.Current(), 4);
    EXPECT_EQ(static_cast<const engine::Move&>(chess->move_log.Entry(2)), player_move_);
    EXPECT_TRUE(chess->ReplyFromPonder());
    EXPECT_TRUE(chess->local_to_move);
    EXPECT_EQ(chess->board.SideToMove(), engine::kWhite);
}

TEST_F(PonderTest, AnotherMoveStartsAFreshSearch) {
    MoveWhilePondering(false);
    Play("e2", "e4");
    ASSERT_FALSE(player_move_.IsNull());
    ASSERT_EQ(chess->move_log.Current(), 4);
    EXPECT_EQ(static_cast<const engine::Move&>(chess->move_log.Entry(2)), player_move_);
    EXPECT_FALSE(chess->ReplyFromPonder());
    EXPECT_TRUE(chess->local_to_move);
}

TEST_F(PonderTest, AReplyFoundBeforeThePlayerMovesIsPlayedAtOnce) {
    Play("e2", "e4");
    ASSERT_FALSE(chess->Pondering());
    const engine::Move expected = chess->predicted_move;
    ASSERT_FALSE(expected.IsNull());
    chess->current_move = engine::UndoableMove(chess->board, expected);
    view.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
    session.RunUntilIdle();
    ASSERT_EQ(chess->move_log.Current(), 4);
    EXPECT_TRUE(chess->ReplyFromPonder());
    // A new game forgets it.
    chess->OnNewGame();
    EXPECT_FALSE(chess->ReplyFromPonder());
}

}  // namespace
}  // namespace app::test
