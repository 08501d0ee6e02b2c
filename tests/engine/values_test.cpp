/*
 * Pins the number codes behind squares, pieces and material tallies, so that a change of encoding
 * shows up here. Squares count from a8 = 0 along the rows down to h1 = 63, while StandardIndex
 * counts from a1. A material tally packs its piece counts into one integer of three-bit digits.
 */
#include <gtest/gtest.h>

#include "engine/material_count.h"
#include "engine/piece.h"
#include "engine/side.h"
#include "engine/square.h"

namespace engine {
namespace {

// Text that names no square gives 127; what follows the second character is ignored, so "e4xyz"
// still gives 36.
TEST(SquareText, ReadsOnlyTwoCharactersAndOnlyLowerCaseFiles) {
    const struct {
        const char* text;
        int square;
    } cases[] = {{"a8", 0},   {"h1", 63},  {"e4", 36}, {"e4xyz", 36}, {"i1", 127},
                 {"a9", 127}, {"A1", 127}, {"a", 127}, {"", 127}};
    for (const auto& c : cases) EXPECT_EQ(SquareFromText(c.text).Value(), c.square) << c.text;
}

TEST(SquareProperties, NumberingsRanksAndColours) {
    EXPECT_EQ(Square(56).StandardIndex(), 0);
    EXPECT_EQ(Square(7).StandardIndex(), 63);
    EXPECT_EQ(Square(36).StandardIndex(), 28);
    // 52 is e2: 52 / 8 = 6 rows below the top, which is rank 2 for White and rank 7 for Black.
    EXPECT_EQ(Square(52).RelativeRank(kWhite), 2);
    EXPECT_EQ(Square(52).RelativeRank(kBlack), 7);
    EXPECT_EQ(Square(12).RelativeRank(kWhite), 7);
    EXPECT_EQ(Square(12).RelativeRank(kBlack), 2);
    // The file counts from 1, and the flag picks the end the row counts from: (8 - 4) * 8 + 4 =
    // 36, or (4 - 1) * 8 + 4 = 28.
    EXPECT_EQ(Square::FromFileRow(5, 4, true).Value(), 36);
    EXPECT_EQ(Square::FromFileRow(5, 4, false).Value(), 28);
    EXPECT_EQ(Square(0).Colour(), 1);   // a8 light
    EXPECT_EQ(Square(63).Colour(), 1);  // h1 light
    EXPECT_EQ(Square(56).Colour(), 0);  // a1 dark
    int edges = 0;
    for (int sq = 0; sq < 64; ++sq) edges += Square(sq).IsEdge();
    EXPECT_EQ(edges, 28);
    EXPECT_EQ(Square(36).FileLetter(), 'e');
    EXPECT_EQ(Square(36).RankDigit(), '4');
    EXPECT_TRUE(Square().IsNone());
    EXPECT_FALSE(Square::None.IsValid());
}

TEST(Pieces, CodesLettersAndSides) {
    EXPECT_EQ(Piece::Make(kKing, kWhite).Code(), 14);
    EXPECT_EQ(Piece::Make(kKing, kBlack).Code(), 6);
    EXPECT_EQ(Piece::None.Side(), 0);
    EXPECT_EQ(PieceTypeFromLetter('Q'), 5);
    EXPECT_EQ(PieceTypeFromLetter('q'), 7);
    EXPECT_EQ(PieceTypeFromLetter('?'), 0);
    EXPECT_EQ(OtherSide(5), 1);
    EXPECT_EQ(OtherSide(1), 0);
    EXPECT_STREQ(SideName(kWhite), "White");
    EXPECT_STREQ(SideName(kBlack), "Black");
}

TEST(Material, FullSideCarriesEightPawnsIntoKnights) {
    MaterialCount m;
    for (int type : {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6}) m.Add(type);
    EXPECT_EQ(m.value, 4536);
    EXPECT_EQ(m.counts, 8 + 2 * 8 + 2 * 64 + 2 * 512 + 4096 + 32768);
    // A digit holds 0 to 7, so the eighth pawn carries: no pawns and 2 + 1 = 3 knights are read.
    EXPECT_EQ(m.CountOf(kPawn), 0);
    EXPECT_EQ(m.CountOf(kKnight), 3);
    EXPECT_EQ(m.CountOf(kBishop), 2);
    EXPECT_EQ(m.CountOf(kRook), 2);
    EXPECT_EQ(m.CountOf(kQueen), 1);
    EXPECT_EQ(m.CountOf(kKing), 1);
    // Taking a pawn away borrows from the knights' digit, and both counts read true again.
    m.Remove(kPawn);
    EXPECT_EQ(m.CountOf(kPawn), 7);
    EXPECT_EQ(m.CountOf(kKnight), 2);
}

}  // namespace
}  // namespace engine
