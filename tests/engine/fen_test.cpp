/*
 * Checks reading and writing of FEN lines. Accepted lines are read into a board and written back,
 * which shows how the reader normalises them; refused lines must report their specific error and
 * leave the board untouched. The last test feeds written text back in and expects the same
 * position and the same text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/fen.h"
#include "engine/san.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;
using testing::FenOf;

TEST(FenWriting, StartPositionAndAfterAPawnMove) {
    Board board;
    EXPECT_EQ(FenOf(board), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
    // The text is resolved against the board before the move, and UndoableMove is likewise built
    // before DoMove changes it.
    board.DoMove(UndoableMove(board, SanToMove(board, kWhite, "e4")));
    // The square e3 is written after any such double step, although no Black pawn could capture
    // there.
    EXPECT_EQ(FenOf(board), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n");
}

TEST(FenReading, AcceptedLinesAndWhatTheyBecome) {
    // The writer puts 0 1 for the counters whatever was read, so 12 30 does not come back. Both
    // counters may also be absent, as in the line ending in "b - -". In 9p6 the nine covers a7 to
    // h7 and a6, which puts the pawn on b6.
    const struct {
        const char* in;
        const char* out;  // written back
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 12 30",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1"},
        // Two digits in a row add up; a nine runs into the next row.
        {"4k3/8/44/8/8/8/8/4K3 W - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/9p6/8/8/8/8/8/4K3 b - -", "4k3/8/1p6/8/8/8/8/4K3 b - - 0 1"},
        // Rights without king and rook at home are dropped.
        {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1"},
        {"4k2r/8/8/8/8/8/8/R2K3R w KQk - 0 1", "4k2r/8/8/8/8/8/8/R2K3R w k - 0 1"},
        // An en-passant square no pawn has just passed is ignored.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d1 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1"},
        {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "4k3/3p4/8/3pP3/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1"},
        // A line from a file written with CR LF ends.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1\r", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const auto& c : cases) {
        Board board;
        std::istringstream in(c.in);
        FenError error = FenError::kNone;
        EXPECT_TRUE(ReadFen(in, board, &error)) << c.in << ": " << FenErrorText(error);
        // WriteFen ends its line with a newline that the table leaves out.
        EXPECT_EQ(FenOf(board), std::string(c.out) + "\n") << c.in;
    }
}

TEST(FenReading, RefusedLinesNameTheirFaultAndLeaveTheBoard) {
    // The line is valid apart from its length, so only the added zeros can cause the refusal. The
    // string is static and the table keeps a pointer into it, so it must live as long as the
    // table.
    static const std::string kOverlong = "4k3/8/8/8/8/8/8/4K3 w - - 0 1 " + std::string(100, '0');
    // A missing field is reported as a fault of that field: a line ending after the side gives
    // kBadCastling, one ending after the castling field gives kBadEnPassant. Too few rows show up
    // through the missing king. The crowded position has 20 White pieces, above the 16 a side can
    // own. kOpponentInCheck means that the side not to move stands in check.
    const struct {
        const char* in;
        FenError error;
    } cases[] = {
        {"", FenError::kNoLine},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", FenError::kBadCastling},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", FenError::kBadCastling},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w -", FenError::kBadEnPassant},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", FenError::kBadPlacement},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenError::kBadPlacement},
        {"4k3/8/8/8/8/8/8/4K3p w - - 0 1", FenError::kPieceOffBoard},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", FenError::kBadSide},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KX - 0 1", FenError::kBadCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qq - 0 1", FenError::kRepeatedCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqq - 0 1", FenError::kRepeatedCastling},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", FenError::kRepeatedCastling},
        {"4k3/8/8/8/8/8/8/4K3 w - 3 0 1", FenError::kBadEnPassant},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", FenError::kBadEnPassant},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", FenError::kKingCount},
        {"rnbqkbnr w KQkq - 0 1", FenError::kKingCount},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", FenError::kKingCount},
        {"4k3/8/8/8/8/NNNNNNNN/PPPPPPPP/1NNNK3 w - - 0 1", FenError::kTooManyPieces},
        {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", FenError::kPawnOnLastRank},
        {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", FenError::kPawnOnLastRank},
        {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", FenError::kOpponentInCheck},
        {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", FenError::kOpponentInCheck},
        {kOverlong.c_str(), FenError::kNoLine},
    };
    for (const auto& c : cases) {
        // The board starts from a position with a castling right that differs from the default
        // one, so a reader that cleared or reset it before failing would be noticed.
        Board board = BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
        const Board before = board;
        std::istringstream in(c.in);
        FenError error = FenError::kNone;
        EXPECT_FALSE(ReadFen(in, board, &error)) << c.in;
        EXPECT_EQ(error, c.error) << c.in << ": " << FenErrorText(error);
        EXPECT_TRUE(board.SamePosition(before)) << c.in;
    }
}

TEST(FenReading, StandardPositionsSurviveARoundTrip) {
    for (const auto& c : testing::kPerftCases) {
        const Board board = BoardFromFen(c.fen);
        const std::string written = FenOf(board);
        const Board again = BoardFromFen(written);
        EXPECT_TRUE(again.SamePosition(board)) << c.fen;
        // The text is compared with the first written one, not with the case's own line, because
        // counters such as 0 10 are not preserved.
        EXPECT_EQ(FenOf(again), written);
    }
}

}  // namespace
}  // namespace engine
