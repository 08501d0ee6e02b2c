#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/board.h"
#include "engine/fen.h"

namespace engine::testing {

inline constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
inline constexpr const char* kKiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// The six published perft positions with their leaf counts at depths 1-3.
struct PerftCase {
    const char* name;
    const char* fen;
    uint64_t counts[3];
};

// A failed case names its position instead of dumping the record's bytes.
inline void PrintTo(const PerftCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.fen << "\" {" << c.counts[0] << ", " << c.counts[1] << ", " << c.counts[2] << "}";
}

inline const PerftCase kPerftCases[] = {
    {"start", kStartFen, {20, 400, 8902}},
    {"kiwipete", kKiwipeteFen, {48, 2039, 97862}},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812}},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
    {"promotions_mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", {6, 264, 9467}},
    {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
};

// A board read from FEN; the test fails when the line is refused.
inline Board BoardFromFen(const std::string& fen) {
    Board board;
    std::istringstream in(fen);
    FenError error = FenError::kNone;
    ReadFen(in, board, &error);
    EXPECT_EQ(error, FenError::kNone) << fen << ": " << FenErrorText(error);
    return board;
}

inline std::string FenOf(const Board& board) {
    std::ostringstream out;
    WriteFen(out, board);
    return out.str();
}

}  // namespace engine::testing
