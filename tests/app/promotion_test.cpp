/*
 * Promotes a lone pawn through the promotion dialog with simulated clicks, then takes the move
 * back and replays it, checking board and move log at each stage.
 */
#include "game_fixture.h"

namespace app::test {
namespace {

using PromotionTest = GameTest;

TEST_F(PromotionTest, TheCheckedPieceIsPlayedAndSurvivesTakeBackAndForward) {
    // Cancel does not stop the move: it plays whichever piece is checked, the queen if nothing was
    // clicked and the knight if that was picked first.
    const struct {
        engine::Side side;
        std::vector<plat::Point> clicks;
        int piece;
    } cases[] = {
        {engine::kWhite, {At(kQueen), At(kOk)}, engine::kQueen},
        {engine::kWhite, {At(kRook), At(kOk)}, engine::kRook},
        {engine::kWhite, {At(kKnight), At(kOk)}, engine::kKnight},
        {engine::kWhite, {At(kBishop), At(kOk)}, engine::kBishop},
        {engine::kWhite, {At(kCancel)}, engine::kQueen},
        {engine::kWhite, {At(kKnight), At(kCancel)}, engine::kKnight},
        {engine::kBlack, {At(kKnight), At(kOk)}, engine::kKnight},
        {engine::kBlack, {At(kBishop), At(kOk)}, engine::kBishop},
    };
    Start();
    for (const auto& c : cases) {
        const bool white = c.side == engine::kWhite;
        SetPosition(white ? "7k/P7/8/8/8/8/8/K7 w - - 0 1" : "7k/8/8/8/8/8/p7/7K b - - 0 1");
        // With two players no engine reply follows, so the log holds exactly one move.
        chess->SetGameMode(kTwoPlayers);
        // Queued ahead of Play, because the dialog asks for the piece while the move is being
        // made.
        ClickLater(c.clicks);
        Play(white ? "a7" : "a2", white ? "a8" : "a1");
        const engine::Square to = engine::SquareFromText(white ? "a8" : "a1");
        const engine::Piece promoted = engine::Piece::Make(c.piece, c.side);
        ASSERT_EQ(chess->GetMoveLog().Current(), 1);
        EXPECT_EQ(chess->GetBoard().PieceAt(to), promoted) << c.piece;
        EXPECT_EQ(chess->GetMoveLog().Entry(0).Promotion(), c.piece);
        chess->Perform(cmd::kTakeBack);
        EXPECT_EQ(chess->GetBoard().PieceAt(to), engine::Piece::Empty);
        // No clicks are queued here, so the piece has to come from the recorded move.
        chess->Perform(cmd::kForward);
        EXPECT_EQ(chess->GetBoard().PieceAt(to), promoted) << "forward replays the chosen piece";
    }
}

}  // namespace
}  // namespace app::test
