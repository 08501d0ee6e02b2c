#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/evaluation.h"
#include "engine_fixtures.h"

namespace engine::testing {
namespace {

int Total(const Board& board) { return ScoreMaterial(board, board.SideToMove()) + ScorePositional(board); }

// The same position with the colours exchanged: ranks mirrored, case
// swapped, the other side to move, castling and en passant mirrored.
std::string ColourFlipped(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    std::vector<std::string> rows;
    std::string row;
    for (char c : placement + "/") {
        if (c == '/') {
            rows.insert(rows.begin(), row);
            row.clear();
        } else {
            row += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                               : static_cast<char>(std::toupper(c));
        }
    }
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? "/" : "") + rows[i];
    std::string flipped_castling;
    for (char c : castling) {
        flipped_castling += c == '-'                                      ? c
                            : std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                          : static_cast<char>(std::toupper(c));
    }
    std::string flipped_ep = ep == "-" ? ep : std::string{ep[0], static_cast<char>('9' - ep[1] + '0')};
    return out + (side == "w" ? " b " : " w ") + flipped_castling + " " + flipped_ep + " 0 1";
}

const char* const kSymmetryPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",                  // endgame, rooks and passed pawns
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",                            // king and pawn
    "8/8/8/8/8/3k4/8/KBN5 b - - 0 1",                             // king, bishop and knight
    "K7/8/8/8/8/8/8/6qk w - - 0 1",                               // bare king
    "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",                           // castling rights, few pieces
    "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3",  // kings off the back rank
    "1k6/1pp5/8/8/8/8/5PP1/6K1 w - - 0 1",
    "r1b1k2r/ppppqppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R w KQkq - 0 1",
    "K6k/8/8/8/8/8/8/8 w - - 0 1",  // kings on the far ranks (edge steps)
    "6K1/8/8/8/8/8/8/1k6 b - - 0 1",
};

TEST(EvaluationTest, SymmetricUnderColourFlip) {
    for (const char* fen : kSymmetryPositions) {
        const Board board = BoardFromFen(fen);
        const Board flipped = BoardFromFen(ColourFlipped(fen));
        EXPECT_EQ(Total(board), Total(flipped)) << fen << " / " << ColourFlipped(fen);
        EXPECT_EQ(ScoreMaterial(board, kWhite), -ScoreMaterial(board, kBlack)) << fen;
    }
}

TEST(EvaluationTest, StartPositionIsLevelForEitherSide) {
    EXPECT_EQ(Total(BoardFromFen(kStartFen)), 0);
    EXPECT_EQ(Total(BoardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1")), 0);
}

TEST(EvaluationTest, TradeDownBonus) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/PP6/4K3 w - - 0 1", 128},  // two pawns up: no bonus
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", 192 + (10240 - 4192) / 64},
        {"4k3/8/8/8/8/8/PPP5/4K3 b - - 0 1", -(192 + (10240 - 4192) / 64)},
    };
    for (const Case& c : cases) {
        const Board board = BoardFromFen(c.fen);
        EXPECT_EQ(ScoreMaterial(board, board.SideToMove()), c.expected) << c.fen;
    }
    // Fifteen promoted queens: the bonus never turns against the richer side.
    Board queens;
    queens.Clear();
    queens.PieceAt(63) = Piece::Make(kKing, kWhite);
    queens.PieceAt(0) = Piece::Make(kKing, kBlack);
    for (int sq = 16; sq < 31; ++sq) queens.PieceAt(sq) = Piece::Make(kQueen, kWhite);
    queens.Recompute();
    EXPECT_EQ(ScoreMaterial(queens, kWhite), 15 * 576);
}

TEST(EvaluationTest, PawnStructureTerms) {
    Scratch().endgame = 0;
    // Pawns on a2 and d2 alone: both isolated (-6 and -8), passed on rank 2.
    const int split = ScorePawns(BoardFromFen("4k3/8/8/8/8/8/P2P4/4K3 w - - 0 1"), kWhite);
    const int a_only = ScorePawns(BoardFromFen("4k3/8/8/8/8/8/P7/4K3 w - - 0 1"), kWhite);
    const int d_only = ScorePawns(BoardFromFen("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1"), kWhite);
    EXPECT_EQ(split, a_only + d_only);
    EXPECT_EQ(d_only - a_only, -8 - (-6 - 3));  // the a-file passer also loses 3
    // A doubled pair costs 18 more than its two pawns counted apart.
    const int doubled = ScorePawns(BoardFromFen("4k3/8/8/8/8/3P4/3P4/4K3 w - - 0 1"), kWhite);
    const int front = ScorePawns(BoardFromFen("4k3/8/8/8/8/3P4/8/4K3 w - - 0 1"), kWhite);
    EXPECT_LT(doubled, front + d_only - 17);
}

TEST(EvaluationTest, KingAndPawnOutsideTheSquareRuns) {
    // The Black king cannot catch the a-pawn: +450 for its side.
    const Board runs = BoardFromFen("8/8/8/8/P7/8/6k1/4K3 w - - 0 1");
    const Board caught = BoardFromFen("8/8/8/8/P7/1k6/8/4K3 w - - 0 1");
    Scratch().endgame = 1;
    EXPECT_EQ(ScorePieces(runs, kWhite) - ScorePieces(caught, kWhite) >= 400, true);
    EXPECT_TRUE(IsWinning(BoardFromFen("8/8/8/4k3/8/8/8/4K2Q b - - 0 1"), kWhite));
}

TEST(EvaluationTest, BishopMobilityCountsEachBishop) {
    Scratch().endgame = 0;
    // A bishop on b2 behind its own pawn on c3 sees only a1 and a3, c1.
    const Board blocked = BoardFromFen("4k3/8/8/8/8/2P5/1B6/4K3 w - - 0 1");
    const Board open = BoardFromFen("4k3/8/8/8/8/8/1B6/4K3 w - - 0 1");
    EXPECT_LT(ScorePieces(blocked, kWhite), ScorePieces(open, kWhite));
}

TEST(EvaluationTest, HungPiecesSetTheScratchValues) {
    // Black to move; its knight on e5 is attacked by a pawn and has no safe square.
    const Board board = BoardFromFen("4k3/8/8/4n3/3P4/8/8/4K3 b - - 0 1");
    ScorePositional(board);
    EXPECT_EQ(Scratch().hung_count, 1);
    const Board safe = BoardFromFen("4k3/8/8/4n3/8/8/8/4K3 b - - 0 1");
    ScorePositional(safe);
    EXPECT_EQ(Scratch().hung_count, 0);
    EXPECT_EQ(Scratch().hung_trapped, 0);
}

}  // namespace
}  // namespace engine::testing
