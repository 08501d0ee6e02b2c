/*
 * Plays moves on a Board and takes them back, checking what it keeps besides the squares:
 * piece-list slots, castling status, en passant squares, counts and hash. A move usually goes from
 * SAN through the legal moves into an UndoableMove, built on the position before the move and then
 * given to DoMove and UndoMove. Squares are numbered from a8 = 0 along each rank to h1 = 63, so
 * one rank up is -8. The death tests damage the piece list on purpose to reach the board's own
 * checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/hash.h"
#include "engine/legal_moves.h"
#include "engine/san.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;
using testing::kStartFen;

Square Sq(const char* text) { return SquareFromText(text); }

std::string Slots(const Board& board, Side side) {
    std::string out;
    // Empty slots are written as "--" and the order is kept, so a comparison shows which slot
    // holds a piece and not only that it is listed.
    for (int slot = 0; slot < 16; ++slot) {
        const Square sq = board.PieceListSlot(side, slot);
        out += sq.IsValid() ? std::string{sq.FileLetter(), sq.RankDigit()} : std::string("--");
        out += slot < 15 ? " " : "";
    }
    return out;
}

// Plays SAN moves from the board's position, each matched against the legal moves.
void Play(Board& board, std::vector<UndoableMove>& played, std::initializer_list<const char*> sans) {
    for (const char* san : sans) {
        const Move m = SanToMove(board, board.SideToMove(), san);
        // A failed ASSERT leaves only this function; the calling test goes on with the moves
        // played so far.
        ASSERT_FALSE(m.IsNull()) << san;
        // The record is made before DoMove, while the board still shows the position to return to.
        played.emplace_back(board, m);
        board.DoMove(played.back());
    }
}

TEST(BoardSlots, InitialPositionAndReuseOfFreedSlots) {
    Board board;
    EXPECT_EQ(Slots(board, kWhite), "a2 b2 c2 d2 e2 f2 g2 h2 a1 b1 c1 d1 e1 f1 g1 h1");
    EXPECT_EQ(Slots(board, kBlack), "a8 b8 c8 d8 e8 f8 g8 h8 a7 b7 c7 d7 e7 f7 g7 h7");
    EXPECT_EQ(board.KingSquare(kWhite).Value(), 60);
    EXPECT_EQ(board.KingSquare(kBlack).Value(), 4);

    // 1.e4 d5 2.exd5 frees slot 11 of Black, which held the d-pawn.
    std::vector<UndoableMove> played;
    played.reserve(8);
    Play(board, played, {"e4", "d5", "exd5"});
    EXPECT_EQ(Slots(board, kBlack), "a8 b8 c8 d8 e8 f8 g8 h8 a7 b7 c7 -- e7 f7 g7 h7");
    // The e-pawn (slot 12) moves into the lowest free slot below its own.
    Play(board, played, {"e6"});
    EXPECT_EQ(Slots(board, kBlack), "a8 b8 c8 d8 e8 f8 g8 h8 a7 b7 c7 e6 -- f7 g7 h7");
    // Undo puts the pawn back on e7 but leaves it in slot 11, with slot 12 still free. Slot order
    // therefore depends on the moves tried and not on the position alone.
    board.UndoMove(played.back());
    EXPECT_EQ(Slots(board, kBlack), "a8 b8 c8 d8 e8 f8 g8 h8 a7 b7 c7 e7 -- f7 g7 h7");
}

TEST(BoardSlots, CastlingAndItsUndoSwapKingAndRookSlots) {
    Board board = BoardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const Board before = board;
    EXPECT_EQ(Slots(board, kWhite), "e1 h1 -- -- -- -- -- -- -- -- -- -- -- -- -- --");
    // Castling is given as the king's own move, e1 to g1; DoMove brings the rook along.
    const UndoableMove castle(board, Sq("e1"), Sq("g1"), kNoPromotion);
    board.DoMove(castle);
    EXPECT_EQ(Slots(board, kWhite), "g1 f1 -- -- -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_EQ(board.Castling(kWhite), kCastledKingSide);
    // Files count from a = 0, so 5 is the f-file, where the rook has landed.
    EXPECT_EQ(board.RooksOnFile(5, kWhite), 1);
    board.UndoMove(castle);
    // The king began in slot 0 and is now in slot 1, so code must not expect it in a fixed slot.
    EXPECT_EQ(Slots(board, kWhite), "h1 e1 -- -- -- -- -- -- -- -- -- -- -- -- -- --");
    // The slots differ from those of the saved board, so this holds only because SamePosition does
    // not compare slot order.
    EXPECT_TRUE(board.SamePosition(before));
}

TEST(BoardCastlingRights, KingAndRookMovesAndRookCaptures) {
    // The side is the one whose status is checked, not always the one that moved: Rxa8 is White's
    // move, but it costs Black the queen side. Rh5 moves a rook that is not on its home square and
    // leaves White's remaining right alone. Having castled is a status of its own, distinct from
    // having no rights.
    const struct {
        const char* fen;
        const char* move;
        Side side;
        CastlingStatus after;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w K - 0 1", "Kf1", kWhite, kCastleNone},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rh4", kWhite, kCastleQueenSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rb1", kWhite, kCastleKingSide},
        {"r3k2r/8/8/8/7R/8/8/R3K3 w Qkq - 0 1", "Rh5", kWhite, kCastleQueenSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rxa8", kBlack, kCastleKingSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", kWhite, kCastledKingSide},
    };
    for (const auto& c : cases) {
        Board board = BoardFromFen(c.fen);
        const Move m = SanToMove(board, board.SideToMove(), c.move);
        ASSERT_FALSE(m.IsNull()) << c.move;
        board.DoMove(UndoableMove(board, m));
        EXPECT_EQ(board.Castling(c.side), c.after) << c.fen << " " << c.move;
    }
}

TEST(BoardEnPassant, OnlyTheLastDoubleStepLeavesASquare) {
    Board board;
    std::vector<UndoableMove> played;
    played.reserve(4);
    Play(board, played, {"e4"});
    // The square kept is the one the pawn landed on, e4, and not the e3 it passed over, which is
    // what a FEN gives. It is stored for the side that made the double step and is gone after the
    // reply.
    EXPECT_EQ(board.EpSquare(kWhite), Sq("e4"));
    EXPECT_TRUE(board.EpSquare(kBlack).IsNone());
    Play(board, played, {"Nf6"});
    EXPECT_TRUE(board.EpSquare(kWhite).IsNone());
}

TEST(BoardPromotion, RookPromotionCountsOnItsFileAndIsTakenBack) {
    for (const char* san : {"e8=R", "dxe8=R"}) {
        Board board = BoardFromFen("k3r3/3P4/8/8/8/8/8/K7 w - - 0 1");
        // The plain promotion needs a pawn on e7 and an empty e8; the capturing one starts on d7
        // with a black rook on e8.
        if (std::string(san) == "e8=R") board = BoardFromFen("k7/4P3/8/8/8/8/8/K7 w - - 0 1");
        const Board before = board;
        const UndoableMove u(board, SanToMove(board, kWhite, san));
        ASSERT_FALSE(u.IsNull()) << san;
        board.DoMove(u);
        EXPECT_EQ(board.RooksOnFile(4, kWhite), 1) << san;
        // Compares the hash the board carries after the move with one computed afresh, which would
        // show a piece that was not hashed in or out.
        EXPECT_EQ(board.HashCode(), ComputeHash(board)) << san;
        board.UndoMove(u);
        EXPECT_TRUE(board.SamePosition(before)) << san;
    }
}

// Eight pawns read as none in the packed material count; the pawn count
// follows every pawn move, capture and promotion.
TEST(BoardPawnCount, CountsWhatTheMaterialCountCannot) {
    Board board;
    board.SetInitialPosition();
    EXPECT_EQ(board.Material(kWhite).CountOf(kPawn), 0);
    EXPECT_EQ(board.PawnCount(kWhite), 8);
    EXPECT_EQ(board.PawnCount(kBlack), 8);
    Board promotion = BoardFromFen("k3r3/3P4/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(promotion.PawnCount(kWhite), 1);
    // The pawn leaves the d-file, captures and promotes in one move, so White's count must fall
    // from 1 to 0.
    const UndoableMove u(promotion, SanToMove(promotion, kWhite, "dxe8=Q"));
    promotion.DoMove(u);
    EXPECT_EQ(promotion.PawnCount(kWhite), 0);
}

TEST(BoardCheck, FoolsMate) {
    Board board;
    EXPECT_TRUE(board.NotInCheck());
    std::vector<UndoableMove> played;
    played.reserve(4);
    Play(board, played, {"f3", "e5", "g4", "Qh4"});
    // Both checks are needed for mate: no legal moves without check would be stalemate.
    EXPECT_FALSE(board.NotInCheck());
    MoveList moves;
    EXPECT_EQ(GenerateLegalMoves(board, moves), 0);
}

TEST(BoardDirection, LinesBetweenSquares) {
    // The direction is the step to add to the square number: a1 is 56 and h8 is 7, seven steps of
    // -7. From h3 (47) to a1 (56) the difference is 9, which looks like a diagonal step but runs
    // over the board's edge, so the answer must be 0.
    const struct {
        const char* from;
        const char* to;
        int direction;
    } cases[] = {{"a1", "h8", -7}, {"h8", "a1", 7}, {"a8", "h1", 9}, {"e4", "e8", -8},
                 {"a1", "b3", 0},  {"h3", "a1", 0}, {"a1", "a1", 0}, {"c1", "f1", 1}};
    for (const auto& c : cases) EXPECT_EQ(Board::Direction(Sq(c.from), Sq(c.to)), c.direction) << c.from << "-" << c.to;
    // Six is the most that can lie between two squares on a line, as both ends are left out. They
    // come in order from the first square given.
    Square between[6];
    ASSERT_EQ(Board::SquaresBetween(Sq("a1"), Sq("h8"), between), 6);
    EXPECT_EQ(between[0], Sq("b2"));
    EXPECT_EQ(between[5], Sq("g7"));
    EXPECT_EQ(Board::SquaresBetween(Sq("a1"), Sq("b3"), between), 0);
}

TEST(BoardHash, SideToMoveIsBitZeroAndRightsAreNotHashed) {
    const Board white = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Board black = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    const Board no_rights = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    EXPECT_EQ(white.HashCode() ^ black.HashCode(), 1u);
    EXPECT_EQ(white.HashCode() & 1u, 0u);
    // Positions that differ only in castling rights share a hash, so equal hashes do not prove
    // equal rights.
    EXPECT_EQ(white.HashCode(), no_rights.HashCode());
}

// A piece the list lost: the square still shows it, but no slot holds it.
void DropFromList(Board& board, const char* square) {
    const Piece piece = board.PieceAt(Sq(square));
    // The order matters: Recompute must run while the square is empty, so that the list is rebuilt
    // without the piece. Putting the piece back afterwards, with no second Recompute, leaves
    // square and list in disagreement.
    board.PieceAt(Sq(square)) = Piece::Empty;
    board.Recompute();  // a side without a king keeps its king square
    board.PieceAt(Sq(square)) = piece;
}

// A broken piece list stops the program with the check's own text, to the
// letter, whatever spacing the code around it has.
TEST(BoardChecksDeathTest, ReportTheirTextsToTheLetter) {
    // In this style each death check runs the test again in a new process, so the steps before it
    // must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const char* fen;
        const char* lost;  // the square the list loses
        const char* move;
        bool undo;  // the list loses the square after the move, before its undo
        const char* report;
    } cases[] = {
        {"castling_king", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "O-O", false, "i<16"},
        {"castling_rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1", "O-O", false, "i<16"},
        {"moving_piece", kStartFen, "e2", "e4", false, "i < 16"},
        {"undone_piece", kStartFen, "e4", "e4", true, "j>0"},
    };
    for (const auto& c : cases) {
        Board board = BoardFromFen(c.fen);
        const Move m = SanToMove(board, board.SideToMove(), c.move);
        ASSERT_FALSE(m.IsNull()) << c.name;
        // The move is found and recorded while the list is whole, so the gap is first met inside
        // DoMove or UndoMove.
        const UndoableMove u(board, m);
        // This is matched as a regular expression. The line number is left open, so the check may
        // move within its source, but the condition's text may not change, spaces included.
        const std::string expected = std::string("Consistency check failed: ") + c.report + ", Board, line [0-9]+\n";
        if (c.undo) {
            board.DoMove(u);
            // DoMove has already moved the pawn, so the square to lose is e4, where UndoMove looks
            // for it, and not e2.
            DropFromList(board, c.lost);
            EXPECT_DEATH(board.UndoMove(u), expected) << c.name;
        } else {
            DropFromList(board, c.lost);
            EXPECT_DEATH(board.DoMove(u), expected) << c.name;
        }
    }
}

TEST(HashKeys, DistinctAndNonZeroWhereUsed) {
    std::vector<uint32_t> keys;
    for (int sq = 0; sq < 64; ++sq)
        for (int code : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}) keys.push_back(kHashKeys[sq][code] & ~1u);
    // Sorting brings equal keys next to each other and a zero to the front. Bit 0 was masked off
    // first because it carries the side to move, so the keys of the twelve piece codes must differ
    // in the other bits.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_NE(keys.front(), 0u);
}

}  // namespace
}  // namespace engine
