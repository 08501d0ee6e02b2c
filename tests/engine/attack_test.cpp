/*
 * Checks attack counts and exchange values on positions small enough to count by hand. The first
 * tests read the board's attack table by square and side and list the squares one piece attacks;
 * the next takes a single count word apart. The exchange tests give a position and a capture to
 * ExchangeValue and compare the material won or lost, a pawn being 64.
 */
#include <gtest/gtest.h>

#include "engine/attack_table.h"
#include "engine/exchange_value.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;

Square Sq(const char* text) { return SquareFromText(text); }

TEST(AttackTableWords, StartPosition) {
    const Board board;
    const AttackTable& t = board.Attacks();
    const AttackCount e3 = t.At(Sq("e3").Value(), kWhite);
    EXPECT_EQ(e3.CountOf(kPawn), 2);
    EXPECT_EQ(e3.Total(), 2);
    const AttackCount f3 = t.At(Sq("f3").Value(), kWhite);
    EXPECT_EQ(f3.CountOf(kPawn), 2);
    EXPECT_EQ(f3.CountOf(kKnight), 1);
    EXPECT_EQ(f3.Total(), 3);
    const AttackCount e2 = t.At(Sq("e2").Value(), kWhite);
    // A square held by a side's own piece counts as attacked by that side: e2 is covered by the g1
    // knight, f1 bishop, d1 queen and e1 king.
    EXPECT_EQ(e2.CountOf(kKnight) + e2.CountOf(kBishop) + e2.CountOf(kQueen) + e2.CountOf(kKing), 4);
    EXPECT_EQ(e2.Total(), 4);
    // The a1 rook is blocked by the b1 knight, and the queen does not count on her own square, so
    // only the king is left.
    const AttackCount d1 = t.At(Sq("d1").Value(), kWhite);
    EXPECT_EQ(d1.CountOf(kKing), 1);
    EXPECT_EQ(d1.Total(), 1);
    EXPECT_EQ(t.At(Sq("e4").Value(), kBlack).Word(), 0u);
    EXPECT_EQ(t.At(Sq("e4").Value(), kWhite).Word(), 0u);
    EXPECT_EQ(board.AttackCount(Square::None, kWhite), 0);
}

TEST(AttackTableWords, SlidersSeeToTheFirstPieceOnly) {
    const Board after_e4 = BoardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // A queen on an open board attacks at most 27 squares, the most for one piece.
    Square out[27];
    const int n = AttackedSquares(after_e4, Sq("f1"), out);
    std::string squares;
    for (int i = 0; i < n; ++i) squares += std::string{out[i].FileLetter(), out[i].RankDigit(), ' '};
    // The order is part of the check: one direction after another, nearest square first. The own
    // pawn on g2 is listed and ends its line.
    EXPECT_EQ(squares, "g2 e2 d3 c4 b5 a6 ");
    const int q = AttackedSquares(after_e4, Sq("d1"), out);
    squares.clear();
    for (int i = 0; i < q; ++i) squares += std::string{out[i].FileLetter(), out[i].RankDigit(), ' '};
    EXPECT_EQ(squares, "e2 f3 g4 h5 c2 d2 e1 c1 ");

    // The a1 rook stands behind the one on a2 and does not count through it, so a5 has one
    // attacker and not two.
    const Board rooks = BoardFromFen("4k3/8/8/8/8/8/R7/R3K3 w - - 0 1");
    EXPECT_EQ(rooks.Attacks().At(Sq("a5").Value(), kWhite).CountOf(kRook), 1);
}

TEST(AttackCountWord, LeastValuableAttacker) {
    AttackCount w;
    w.Add(kQueen);
    w.Add(kBishop);
    EXPECT_EQ(w.LeastValuable(), kBishop);
    EXPECT_EQ(w.TakeLeastValuable(), kBishop);
    EXPECT_EQ(w.Total(), 1);
    EXPECT_EQ(w.TakeLeastValuable(), kQueen);
    // Taking from an empty word gives 0 and leaves it empty.
    EXPECT_EQ(w.TakeLeastValuable(), 0);
    EXPECT_EQ(w.Word(), 0u);
}

TEST(Exchange, TableOfCaptureSequences) {
    // Values are seen from the capturing side. Knight takes defended pawn is 64 - 192 = -128. Rook
    // takes pawn, pawn takes rook, queen takes pawn is 64 - 320 + 64 = -192. The promotion adds
    // 512 to the 320 of the captured rook.
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        int value;
    } cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 192},       // undefended knight
        {"4k3/8/4p3/3p4/8/4N3/8/4K3 w - - 0 1", "e3", "d5", -128},    // pawn defended by pawn
        {"4k3/8/4p3/3p4/8/1Q6/3R4/4K3 w - - 0 1", "d2", "d5", -192},  // rook, queen also attacks
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "b8", 320 + 512},  // capture onto the last rank
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 64},        // even pawn trade, no recapture
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        EXPECT_EQ(ExchangeValue(board, Move(Sq(c.from), Sq(c.to))), c.value) << c.fen;
    }
}

TEST(Exchange, LongestSequenceStaysInsideTheSwapList) {
    // Twelve captures on d5, more than a ten-entry list holds.
    const Board board = BoardFromFen("3rk3/8/1np1pn2/Q2p3R/2P1P3/2N1N3/8/3RK3 w - - 0 1");
    // The two totals make sure the position really has seven white and five black attackers before
    // the exchange is tried.
    ASSERT_EQ(board.Attacks().At(Sq("d5").Value(), kWhite).Total(), 7);
    ASSERT_EQ(board.Attacks().At(Sq("d5").Value(), kBlack).Total(), 5);
    const int value = ExchangeValue(board, Move(Sq("e4"), Sq("d5")));
    EXPECT_GE(value, -2000);
    EXPECT_LE(value, 2000);
}

}  // namespace
}  // namespace engine
