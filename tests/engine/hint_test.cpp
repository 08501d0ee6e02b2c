/*
 * Checks the hints offered to a player, taken from the book when it knows the position and from
 * ranking the moves otherwise. Building a HintList already sets the first hint, Another moves on
 * to the next, and HintMove reads the current one without naming a list, so it must be read before
 * another list is built.
 */
#include <gtest/gtest.h>

#include "book_fixtures.h"
#include "engine/hint_list.h"
#include "search_fixtures.h"

namespace engine::testing {
namespace {

TEST(HintTest, BookHintsByWeightInTurn) {
    const OpeningBook book = BuiltBooks();
    const Board board = BoardFromFen(kStartFen);
    const PositionHistory history(board);
    FakeSearchHost host;
    HintList hints(host, board, history, &book);
    // The first hint is recorded before any call to Another.
    std::vector<std::string> seen{Coordinates(HintMove())};
    for (int i = 0; i < 6; ++i) {
        hints.Another();
        seen.push_back(Coordinates(HintMove()));
    }
    // Six moves have a weight above 0, so the sixth call to Another wraps round to d2d4.
    const std::vector<std::string> expected = {"d2d4", "e2e4", "c2c4", "g1f3", "f2f4", "g2g3", "d2d4"};
    EXPECT_EQ(seen, expected);
    // One wait cursor covers the whole run; stepping through the hints shows no further one, and
    // it has been taken down again.
    EXPECT_EQ(host.cursor_shown, 1);
    EXPECT_EQ(host.cursor_depth, 0);
}

TEST(HintTest, RankedHintsOutsideTheBook) {
    const OpeningBook book = BuiltBooks();
    struct Case {
        const char* fen;
        const char* first;
        int count;  // -1: not checked
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", -1},  // a mate in one is offered first
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "a8b8", 1},       // the only move, every time
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "null", 0},       // a dead draw ranks nothing
    };
    for (const Case& c : cases) {
        const Board board = BoardFromFen(c.fen);
        const PositionHistory history(board);
        FakeSearchHost host;
        HintList hints(host, board, history, &book);
        EXPECT_EQ(Coordinates(HintMove()), c.first) << c.fen;
        if (c.count >= 0) {
            EXPECT_EQ(hints.Count(), c.count) << c.fen;
        }
        if (c.count == 1) {
            hints.Another();
            EXPECT_EQ(Coordinates(HintMove()), c.first);
        }
    }
}

TEST(HintTest, NoBookStillRanks) {
    const Board board = BoardFromFen(kStartFen);
    const PositionHistory history(board);
    FakeSearchHost host;
    HintList hints(host, board, history, nullptr);
    EXPECT_FALSE(HintMove().IsNull());
    // The start position has 20 legal moves, yet the ranked list holds 8.
    EXPECT_EQ(hints.Count(), 8);
}

}  // namespace
}  // namespace engine::testing
