/*
 * Checks moves as values, without playing them on a board. Plain moves are tested for text and
 * equality, while records are built from a FEN position and must read the move's kind, its pieces
 * and the state needed to take it back from the board as it stood before the move. The parser gets
 * only a text and a side, so its result says nothing about legality.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/coordinate_move.h"
#include "engine/move_record.h"
#include "engine/undoable_move.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;

Square Sq(const char* text) { return SquareFromText(text); }

TEST(MoveImage, CoordinateTexts) {
    EXPECT_STREQ(Move().Image(), "(null)");
    EXPECT_STREQ(Move(Sq("e2"), Sq("e4")).Image(), "e2-e4");
    EXPECT_STREQ(Move(Sq("e7"), Sq("e8"), kQueen).Image(), "e7-e8=Q");
    EXPECT_STREQ(Move(Sq("e7"), Sq("e8"), 0).Image(), "e7-e8");

    MoveRecord castle(Board(), Sq("e1"), Sq("g1"), kNoPromotion);
    // After MakeNull the text must be that of an empty move, no longer that of the e1-g1 squares
    // given above.
    castle.MakeNull();
    const Move& as_move = castle;  // callers reach the record through Move
    EXPECT_STREQ(as_move.Image(), "(null)");
}

TEST(MoveEquality, PromotionZeroAndSevenBothMeanNone) {
    EXPECT_EQ(Move(Sq("e2"), Sq("e4"), 0), Move(Sq("e2"), Sq("e4"), kNoPromotion));
    EXPECT_FALSE(Move(Sq("e7"), Sq("e8"), kQueen) == Move(Sq("e7"), Sq("e8"), kKnight));
    EXPECT_FALSE(Move(Sq("e7"), Sq("e8"), kQueen) == Move(Sq("e7"), Sq("e8"), 0));
}

// The two squares alone do not settle the kind. In the en passant case d6 is empty, yet the
// captured piece is the black pawn and the text has an x. b7xa8=N both captures and promotes, and
// its kind is kPromotion.
TEST(MoveRecordKinds, ClassifiedFromThePositionBeforeTheMove) {
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        int promotion;
        MoveKind kind;
        Piece moving;
        Piece captured;
        const char* image;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1", "g1", 7, kCastleKing, Piece(14), Piece::Empty, "o-o"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8", "c8", 7, kCastleQueen, Piece(6), Piece::Empty, "o-o-o"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 7, kEnPassant, Piece(9), Piece(1), "e5xd6"},
        {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", "a8", kKnight, kPromotion, Piece(9), Piece(2), "b7xa8=N"},
        {"4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1", "d4", "e5", 7, kNormalMove, Piece(9), Piece(1), "d4xe5"},
        {testing::kStartFen, "e2", "e4", 7, kNormalMove, Piece(9), Piece::Empty, "e2-e4"},
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        const MoveRecord r(board, Sq(c.from), Sq(c.to), c.promotion);
        EXPECT_EQ(r.Kind(), c.kind) << c.fen;
        EXPECT_EQ(r.MovingPiece(), c.moving) << c.fen;
        EXPECT_EQ(r.CapturedPiece(), c.captured) << c.fen;
        EXPECT_STREQ(r.Image(), c.image) << c.fen;
    }
}

// White's double step put the pawn on f4. The saved square is that of the pawn, not the f3 target
// in the FEN, and it is kept under White, the side that moved. The rights Kq split into one wing
// for each side.
TEST(UndoableMoveRecord, SavesWhatTheMoveDestroys) {
    const Board board = BoardFromFen("r3k2r/8/8/8/4pP2/8/8/R3K2R b Kq f3 0 1");
    const UndoableMove u(board, Sq("e4"), Sq("f3"), kNoPromotion);
    EXPECT_EQ(u.SavedHash(), board.HashCode());
    EXPECT_EQ(u.SavedCastling(kWhite), kCastleKingSide);
    EXPECT_EQ(u.SavedCastling(kBlack), kCastleQueenSide);
    EXPECT_EQ(u.SavedEpSquare(kWhite), Sq("f4"));
    EXPECT_TRUE(u.SavedEpSquare(kBlack).IsNone());
}

// Castling text names no squares, so the side decides: O-O is 4 to 6 for Black (e8 to g8) and 60
// to 62 for White (e1 to g1).
TEST(CoordinateMoveText, ParsedWithoutAPosition) {
    const struct {
        const char* text;
        Side side;
        Move expected;
    } cases[] = {
        {"O-O", kBlack, Move(4, 6)},
        {"O-O", kWhite, Move(60, 62)},
        {"O-O-O", kWhite, Move(60, 58)},
        {"O-O-O", kBlack, Move(4, 2)},
        {"O-O+", kWhite, Move(60, 62)},
        {"O-O-O#", kWhite, Move(60, 58)},
        {"O-O-X", kWhite, Move()},
        {"O-O-Q", kWhite, Move()},
        {"O-O-O-O", kWhite, Move()},
        {"O-O+x", kWhite, Move()},
        {"O-", kWhite, Move()},
        {"e7-e8=Q", kWhite, Move(Sq("e7"), Sq("e8"), kQueen)},
        {"e2e4", kWhite, Move(Sq("e2"), Sq("e4"))},
        {"  d4xe5", kWhite, Move(Sq("d4"), Sq("e5"))},
        {"e7-e8=K", kWhite, Move()},
        {"e7-e8=P", kWhite, Move()},
        {"z2-e4", kWhite, Move()},
        {"e", kWhite, Move()},
        {"e2-", kWhite, Move()},
        {"", kWhite, Move()},
    };
    for (const auto& c : cases) {
        const Move m = ParseCoordinateMove(c.text, c.side);
        EXPECT_EQ(m.IsNull(), c.expected.IsNull()) << c.text;
        // For a refused text only the null state counts.
        if (!c.expected.IsNull()) {
            EXPECT_EQ(m, c.expected) << c.text;
        }
    }
}

}  // namespace
}  // namespace engine
