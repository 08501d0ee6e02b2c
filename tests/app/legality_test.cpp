#include <gtest/gtest.h>

#include <sstream>

#include "app/document/chess.h"
#include "engine/fen.h"

namespace app {
namespace {

engine::Board FromFen(const char* fen) {
    engine::Board board;
    std::istringstream in(fen);
    engine::ReadFen(in, board);
    return board;
}

engine::Square Sq(const char* text) { return engine::SquareFromText(text); }

// Distinct (from, to) pairs accepted over every pair of squares: the known
// move counts with each pawn's four promotions counted once.
TEST(LegalUserMove, AcceptsExactlyTheLegalSquarePairs) {
    const struct {
        const char* fen;
        int pairs;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 41},
    };
    for (const auto& c : cases) {
        const engine::Board board = FromFen(c.fen);
        int pairs = 0;
        for (int from = 0; from < 64; ++from) {
            for (int to = 0; to < 64; ++to)
                pairs += Chess::IsLegalUserMove(board, engine::Square(from), engine::Square(to));
        }
        EXPECT_EQ(pairs, c.pairs) << c.fen;
    }
}

TEST(LegalUserMove, JudgesTheTrickyDrops) {
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        bool legal;
    } cases[] = {
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", true},       // promotion square
        {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", "a8", true},     // capturing promotion
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", true},       // castling
        {"4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", "e1", "g1", false},    // castling through check
        {"4k3/8/8/8/8/8/4r3/4K2R w K - 0 1", "e1", "g1", false},    // castling out of check
        {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "d2", "f3", false},   // pinned knight
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", true},    // en passant
        {"4k3/8/8/r2pP1K1/8/8/8/8 w - d6 0 1", "e5", "d6", false},  // en passant uncovering check
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1", "e2", false},     // king into attack
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4", "d5", false},       // empty from square
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e8", "d8", false},       // the other side's piece
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chess::IsLegalUserMove(FromFen(c.fen), Sq(c.from), Sq(c.to)), c.legal)
            << c.fen << " " << c.from << "-" << c.to;
    }
    const engine::Board start = FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(Chess::IsLegalUserMove(start, engine::Square(127), Sq("e2")), false);
    EXPECT_EQ(Chess::IsLegalUserMove(start, Sq("e1"), engine::Square(64)), false);
}

}  // namespace
}  // namespace app
