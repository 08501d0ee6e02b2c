/*
 * Searches a table of positions to fixed depths and compares the chosen move, its score and the
 * work counters with recorded figures, exactly and without tolerance. Each row gets a host and a
 * search of its own, and a history that holds no earlier moves.
 */
#include <gtest/gtest.h>

#include "search_fixtures.h"

namespace engine::testing {
namespace {

// Search figures recorded at fixed depths with randomness off. Any change to
// what the evaluation, the move ordering or the node search computes moves
// at least one of them, so speed work must leave this table as it is.
struct RegressionCase {
    const char* fen;
    int depth;
    const char* move;  // as Move::Image writes it
    int value;
    // Nodes and evaluations are read from the result, positions from the Search object, which
    // therefore has to outlive the call.
    int64_t nodes;
    int64_t positions;
    int64_t evaluations;
};

// The first row reads: at 4 plies White plays f1-e2, scored -161, after 169201 nodes, 39912
// positions and 36613 evaluations. A promotion carries its piece, as in g2-h1=Q.
const RegressionCase kCases[] = {
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9", 4, "f1-e2", -161, 169201, 39912, 36613},
    {"r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2NBPN2/PP3PPP/R2QK2R w KQ - 0 9", 4, "c4-d5", 268, 280572, 81010, 76067},
    {"r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7", 4, "d7-d6", 17, 176075, 48112, 44795},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, "c3-d5", 32, 416466, 116589,
     109489},
    {"r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9", 4, "c1-d2", 5, 180563, 33232, 30890},
    {"2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11", 4, "c4-d5", 6, 197077, 75740, 72164},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, "e2-a6", 64, 141622, 26067, 24491},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, "d2-d4", -374, 416564, 125855, 121313},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4, "g2-h1=Q", 672, 56988, 20625, 17144},
    {"8/5pk1/6p1/8/1R6/6P1/r4PK1/8 w - - 0 1", 5, "b4-b7", 0, 87044, 20986, 16761},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, "b4-f4", 55, 39796, 11529, 9381},
    {"8/8/8/4k3/8/8/8/KBN5 w - - 0 1", 6, "a1-b2", 493, 89221, 31044, 22172},
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 6, "e1-f2", 45, 23622, 9269, 6304},
    {"8/8/8/8/5k2/8/1p6/1K1Q4 b - - 0 1", 5, "f4-e5", -668, 33409, 11854, 8414},
};

TEST(SearchRegression, FixedDepthFiguresUnchanged) {
    for (const RegressionCase& c : kCases) {
        // Rows have no names, so the FEN is added to failure messages to tell which one broke.
        SCOPED_TRACE(c.fen);
        const Board board = BoardFromFen(c.fen);
        FakeSearchHost host;
        Search search(host);
        SearchResult result;
        const Move move =
            search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, c.depth), true, result);
        // Both sides are C strings; EXPECT_EQ would compare the pointers and not the text.
        EXPECT_STREQ(move.Image(), c.move);
        EXPECT_EQ(result.depth, c.depth);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(result.nodes, c.nodes);
        EXPECT_EQ(search.Positions(), c.positions);
        EXPECT_EQ(result.evaluations, c.evaluations);
    }
}

}  // namespace
}  // namespace engine::testing
