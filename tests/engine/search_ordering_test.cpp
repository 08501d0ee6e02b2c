#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/killer_table.h"
#include "engine/move_gen.h"
#include "engine/move_ordering.h"
#include "engine/sort_moves.h"
#include "search_fixtures.h"

namespace engine::testing {
namespace {

std::vector<std::string> Ordered(const Board& board, int ply) {
    MoveList moves;
    const int n = MoveGen(board).Generate(moves);
    OrderMoves(board, moves.data(), n, ply);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(Coordinates(moves[static_cast<size_t>(i)]));
    return out;
}

TEST(OrderingTest, SortKeepsEqualScoresInTheirOrder) {
    Move moves[3] = {Move(1, 2), Move(3, 4), Move(5, 6)};
    int scores[3] = {5, 7, 5};
    SortMoves(moves, scores, 3);
    EXPECT_EQ(scores[0], 7);
    EXPECT_EQ(moves[0], Move(3, 4));
    EXPECT_EQ(moves[1], Move(1, 2));
    EXPECT_EQ(moves[2], Move(5, 6));
}

TEST(OrderingTest, CapturesByGainBeforeQuietMoves) {
    // c4xd5 wins a queen; c4xb5 trades pawns; Qa4xb5 gives a queen for a pawn.
    const Board board = BoardFromFen("4k3/8/2p5/1p1q4/Q1P5/8/8/4K3 w - - 0 1");
    Killers().Clear();
    const std::vector<std::string> order = Ordered(board, 1);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "c4d5");
    EXPECT_EQ(order[1], "c4b5");
    EXPECT_EQ(order[2], "a4b5");
}

TEST(OrderingTest, QuietKillerComesFirstOnlyAtItsPly) {
    const Board board = BoardFromFen(kStartFen);
    Killers().Clear();
    Killers().Set(Move(SquareFromText("g1"), SquareFromText("f3")), 2);
    EXPECT_EQ(Ordered(board, 2)[0], "g1f3");
    EXPECT_EQ(Ordered(board, 3)[0], "a2a3");  // generation order
    Killers().Clear();
}

TEST(OrderingTest, OnlyTheFirstEightCapturesAreSorted) {
    // More than eight captures for White; those after the first eight keep their places.
    const Board captures = BoardFromFen("4k3/8/1n1n1n2/2PPPP2/1p1p1p2/2QQQ3/8/4K3 w - - 0 1");
    MoveList moves;
    const int n = MoveGen(captures).Generate(moves, true);
    ASSERT_GT(n, 8);
    MoveList ordered = moves;
    Killers().Clear();
    OrderMoves(captures, ordered.data(), n, 1);
    // The moves behind the eighth slot are those the scan never reached.
    for (int i = 8; i < n; ++i) EXPECT_EQ(ordered[static_cast<size_t>(i)], moves[static_cast<size_t>(i)]) << i;
}

TEST(OrderingTest, RootKeepsTheFirstMoveAhead) {
    const Board board = BoardFromFen(kStartFen);
    Killers().Clear();
    EXPECT_EQ(Ordered(board, 0)[0], "a2a3");
}

}  // namespace
}  // namespace engine::testing
