/*
 * Checks the conversion between moves and standard algebraic notation in both directions. Two
 * tables hold fixed positions: one gives the exact text expected for a move, the other the move
 * expected for a text, or a null move where the text must be refused. The round trip then writes
 * legal moves of the perft positions as text and reads them back, which ties MoveToSan and
 * SanToMove to each other. The reader accepts more spellings than the writer produces.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/legal_moves.h"
#include "engine/san.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;

Square Sq(const char* text) { return SquareFromText(text); }

std::string San(const Board& board, const Move& move) {
    // The buffer starts uninitialised, so MoveToSan has to end the text itself, even for a null
    // move, where the result is an empty string.
    char text[kSanSize];
    MoveToSan(board, move, text);
    return text;
}

// The origin is written only as far as rivals for the same square require: the file if it tells
// them apart, else the rank, else both. With queens on e4, h4 and h1, the e4 queen is alone on its
// file and gives Qee1; the h1 queen shares its file with h4 but is alone on its rank and gives
// Q1e1. No check sign is written: e8=Q attacks the king on a8 and still has no plus.
TEST(SanWriting, TableOfMoves) {
    const struct {
        const char* fen;
        Move move;
        const char* san;
    } cases[] = {
        {testing::kStartFen, Move(Sq("e2"), Sq("e4")), "e4"},
        {testing::kStartFen, Move(Sq("g1"), Sq("f3")), "Nf3"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Move(Sq("e1"), Sq("g1")), "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Move(Sq("e8"), Sq("c8")), "O-O-O"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", Move(Sq("e4"), Sq("d5")), "exd5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Move(Sq("e5"), Sq("d6")), "exd6"},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", Move(Sq("e7"), Sq("e8"), kQueen), "e8=Q"},
        {"3rk3/4P3/8/8/8/8/8/K7 w - - 0 1", Move(Sq("e7"), Sq("d8"), kKnight), "exd8=N"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", Move(Sq("b1"), Sq("d2")), "Nbd2"},
        {"k7/8/8/4R3/8/8/8/4R1K1 w - - 0 1", Move(Sq("e1"), Sq("e3")), "R1e3"},
        {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", Move(Sq("e1"), Sq("e2")), "Kxe2"},
        {"4k3/5p2/8/8/8/8/8/4KQ2 w - - 0 1", Move(Sq("f1"), Sq("f7")), "Qxf7"},
        // Three queens reach e1: neither the file nor the rank alone tells
        // the h4 queen apart.
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", Move(Sq("h4"), Sq("e1")), "Qh4e1"},
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", Move(Sq("e4"), Sq("e1")), "Qee1"},
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", Move(Sq("h1"), Sq("e1")), "Q1e1"},
        // A pinned rival still makes the file be written.
        {"4k3/8/8/8/8/8/8/rN2KN2 w - - 0 1", Move(Sq("f1"), Sq("d2")), "Nfd2"},
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        EXPECT_EQ(San(board, c.move), c.san) << c.fen;
    }
    EXPECT_EQ(San(Board(), Move()), "");
}

// Exactly one legal move must fit the text, otherwise the result is null. Qhe1 fits the queens on
// h4 and h1 and is refused, while Nbd4 is accepted with two knights on the b-file because only the
// one on b5 reaches d4. Pinned pieces do not count as candidates here, although the writer does
// count them. Check signs and the capture x are not verified: Nf3+ gives no check and Nbxd2 goes
// to an empty square, yet both are read.
TEST(SanReading, TableOfTexts) {
    const struct {
        const char* fen;
        const char* san;
        Move expected;  // null: no move
    } cases[] = {
        {testing::kStartFen, "e4", Move(Sq("e2"), Sq("e4"))},
        {testing::kStartFen, "  Nf3+", Move(Sq("g1"), Sq("f3"))},
        {testing::kStartFen, "Pe4", Move(Sq("e2"), Sq("e4"))},
        {testing::kStartFen, "e5", Move()},
        {testing::kStartFen, "Ke2", Move()},
        {testing::kStartFen, "Xe4", Move()},
        {testing::kStartFen, "4e", Move()},
        {testing::kStartFen, "", Move()},
        {testing::kStartFen, "zz", Move()},
        {testing::kStartFen, "Nf", Move()},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", Move(Sq("e1"), Sq("g1"))},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "o-o-o", Move(Sq("e8"), Sq("c8"))},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O", Move()},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-X", Move()},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-X", Move()},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "o-o-q", Move()},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O+", Move(Sq("e1"), Sq("g1"))},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O#", Move(Sq("e8"), Sq("c8"))},
        {"4k3/8/8/1N6/8/8/8/1N2K3 w - - 0 1", "Nbd4", Move(Sq("b5"), Sq("d4"))},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2", Move(Sq("b1"), Sq("d2"))},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbxd2", Move(Sq("b1"), Sq("d2"))},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nd2", Move()},                    // two candidates
        {"4k3/8/8/8/8/8/8/rN2KN2 w - - 0 1", "Nd2", Move(Sq("f1"), Sq("d2"))},  // b1 is pinned
        {"4k3/8/8/8/8/8/8/rN2KN2 w - - 0 1", "Nbd2", Move()},
        {"k7/8/8/4R3/8/8/8/4R1K1 w - - 0 1", "R1e3", Move(Sq("e1"), Sq("e3"))},
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qh4e1", Move(Sq("h4"), Sq("e1"))},
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qh4xe1", Move(Sq("h4"), Sq("e1"))},
        {"8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1", "Qhe1", Move()},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=Q", Move(Sq("e7"), Sq("e8"), kQueen)},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=N+", Move(Sq("e7"), Sq("e8"), kKnight)},
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e8", Move()},  // a promotion must name its piece
        {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=K", Move()},
        {"4k3/8/8/8/8/8/4P3/K7 w - - 0 1", "e4=Q", Move()},
        {"4k3/8/8/8/8/8/8/K2R4 w - - 0 1", "Rd8=Q", Move()},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", Move(Sq("e5"), Sq("d6"))},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6", Move()},  // the d-pawn did not just move
        {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", "exf6", Move()},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "cxd6", Move()},
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        const Move m = SanToMove(board, board.SideToMove(), c.san);
        EXPECT_EQ(m.IsNull(), c.expected.IsNull()) << c.fen << " " << c.san;
        // A refused text needs only a null result; the squares are compared when a move is
        // expected.
        if (!c.expected.IsNull()) {
            EXPECT_EQ(m, c.expected) << c.fen << " " << c.san;
        }
    }
    const Board start;
    EXPECT_TRUE(SanToMove(start, kBlack, "e5").IsNull());  // not Black's turn
}

// Every legal move at every node of a shallow tree reads back from its own text.
void RoundTrip(Board& board, int depth) {
    // The list belongs to this call, so the recursion below cannot overwrite the moves still to be
    // visited.
    MoveList moves;
    const int n = GenerateLegalMoves(board, moves);
    for (int i = 0; i < n; ++i) {
        const std::string san = San(board, moves[i]);
        ASSERT_EQ(SanToMove(board, board.SideToMove(), san.c_str()), moves[i])
            << san << " in " << testing::FenOf(board);
        // At depth 1 the texts are checked but no move is played, so a depth of 2 covers the moves
        // of the position and all replies to them.
        if (depth > 1) {
            // The record must be built before DoMove, because it saves the state of the board that
            // the move destroys.
            const UndoableMove u(board, moves[i]);
            board.DoMove(u);
            RoundTrip(board, depth - 1);
            // The board is shared by all levels, so it must be restored before the next move of
            // this list is converted.
            board.UndoMove(u);
            // A failed ASSERT leaves only the call it occurs in. Each level has to look for a
            // failure from below, or the walk would go on and repeat it for many more moves.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(SanRoundTrip, EveryLegalMoveOfTheStandardPositions) {
    for (const auto& c : testing::kPerftCases) {
        Board board = BoardFromFen(c.fen);
        RoundTrip(board, 2);
    }
    // One level is enough here: the position is added for its three queens that all reach e1,
    // which needs every form of origin, Qee1, Q1e1 and Qh4e1.
    Board queens = BoardFromFen("8/2k5/8/8/4Q2Q/8/8/K6Q w - - 0 1");
    RoundTrip(queens, 1);
}

}  // namespace
}  // namespace engine
