#include <gtest/gtest.h>

#include <vector>

#include "engine/growable_array.h"
#include "engine/position_history.h"
#include "engine/san.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

// Plays the moves on the board and records each, as the game does.
void Record(Board& board, PositionHistory& history, std::initializer_list<const char*> sans) {
    for (const char* san : sans) {
        const Move m = SanToMove(board, board.SideToMove(), san);
        ASSERT_FALSE(m.IsNull()) << san;
        const UndoableMove u(board, m);
        board.DoMove(u);
        history.Add(board, u);
    }
}

TEST(Repetitions, TheStartingPositionCountsAsAnOccurrence) {
    Board board;
    PositionHistory history;
    EXPECT_EQ(history.RepetitionCount(board), 0);  // empty record
    Record(board, history, {"Nf3", "Nf6", "Ng1", "Ng8"});
    EXPECT_EQ(history.RepetitionCount(board), 2);
    Record(board, history, {"Nf3", "Nf6", "Ng1", "Ng8"});
    EXPECT_EQ(history.RepetitionCount(board), 3);
    EXPECT_EQ(history.Count(), 8);
}

TEST(Repetitions, SetUpBaseAndIrreversibleMoves) {
    const Board base = testing::BoardFromFen("4k3/4p3/8/8/8/8/8/R3K3 w Q - 0 1");
    {
        // The set-up position is the base; returning to it counts it.
        Board board = base;
        PositionHistory history(base);
        Record(board, history, {"Kd1", "Kd8", "Ke1", "Ke8"});
        EXPECT_EQ(history.RepetitionCount(board), 1);  // castling right lost: another position
    }
    {
        Board board = base;
        PositionHistory history(base);
        Record(board, history, {"Ra2", "Kd8", "Ra1", "Ke8"});
        EXPECT_EQ(history.RepetitionCount(board), 1);  // rook move on a1 lost the right too
    }
    {
        Board board = testing::BoardFromFen("4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1");
        PositionHistory history(board);
        Record(board, history, {"Ra2", "Kd8", "Ra1", "Ke8"});
        EXPECT_EQ(history.RepetitionCount(board), 2);
        // A pawn move in between: nothing before it counts.
        Record(board, history, {"Ra2", "e6", "Ra1", "Kd8", "Ra2", "Ke8", "Ra1", "Kd8"});
        EXPECT_EQ(history.RepetitionCount(board), 2);
        Record(board, history, {"Ra2"});
        EXPECT_EQ(history.RepetitionCount(board), 2);
    }
}

TEST(Repetitions, CountersFollowAddAndRemove) {
    Board board;
    PositionHistory history;
    Record(board, history, {"Nf3", "Nf6", "Ng1", "Ng8"});
    history.RemoveLast();
    history.RemoveLast();
    EXPECT_EQ(history.Count(), 2);
    // The start position is no longer on top, but the board still shows it:
    // only the base matches, through the walk.
    EXPECT_EQ(history.RepetitionCount(board), 1);
    history.RemoveLast();
    history.RemoveLast();
    history.RemoveLast();  // empty: ignored
    EXPECT_EQ(history.Count(), 0);
    EXPECT_EQ(history.RepetitionCount(board), 0);
}

TEST(GrowableArray, CapacityGrowsByATenthPlusTen) {
    array<int> a(100);
    EXPECT_EQ(a.Capacity(), 100u);
    EXPECT_EQ(a.Size(), 0u);
    for (int i = 0; i < 100; ++i) a.Append(i);
    EXPECT_EQ(a.Capacity(), 100u);
    a.Append(100);
    EXPECT_EQ(a.Capacity(), 120u);
    for (int i = 101; i < 121; ++i) a.Append(i);
    EXPECT_EQ(a.Capacity(), 142u);
    for (uint32_t i = 0; i < a.Size(); ++i) ASSERT_EQ(a.At(i), static_cast<int>(i));
    a.Resize(3);
    EXPECT_EQ(a.Capacity(), 142u);  // never shrinks
    a.Resize(500);
    EXPECT_EQ(a.Capacity(), 500u);

    array<int> sized(5, true);
    EXPECT_EQ(sized.Size(), 5u);
    array<int> copy = a;
    copy.At(0) = 42;
    EXPECT_EQ(a.At(0), 0);
}

}  // namespace
}  // namespace engine
