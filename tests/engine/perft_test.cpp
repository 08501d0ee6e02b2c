#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/move_gen.h"
#include "engine/perft.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;
using testing::kPerftCases;

class PerftPositions : public ::testing::TestWithParam<testing::PerftCase> {};

TEST_P(PerftPositions, MatchesPublishedCounts) {
    Board board = BoardFromFen(GetParam().fen);
    for (int depth = 1; depth <= 3; ++depth)
        EXPECT_EQ(Perft(board, depth), GetParam().counts[depth - 1]) << "depth " << depth;
}

// Legal moves of a position: generated, played, king tested.
std::vector<Move> LegalMoves(Board& board, bool evasions_only) {
    MoveList list;
    MoveGen gen(board);
    const int n = evasions_only ? gen.GenerateEvasions(list) : gen.Generate(list);
    std::vector<Move> legal;
    const Side mover = board.SideToMove();
    for (int i = 0; i < n; ++i) {
        const UndoableMove u(board, list[i]);
        board.DoMove(u);
        if (board.AttackCount(board.KingSquare(mover), board.SideToMove()) == 0) legal.push_back(list[i]);
        board.UndoMove(u);
    }
    return legal;
}

// Every legal move of a position, whether or not the side is in check:
// pseudo-legal moves of every piece, found without the evasion generator.
std::vector<Move> LegalMovesIgnoringCheck(Board& board) {
    std::vector<Move> legal;
    const Side s = board.SideToMove();
    const Side mover = s;
    for (int slot = 0; slot < 16; ++slot) {
        const Square from = board.PieceListSlot(s, slot);
        if (!from.IsValid()) continue;
        Square targets[kMaxReachable];
        const int n = ReachableSquares(board, from, targets);
        for (int i = 0; i < n; ++i) {
            const bool promotes = board.PieceAt(from).Type() == kPawn && targets[i].RelativeRank(s) == 8;
            for (int promotion : {5, 4, 3, 2}) {
                const Move m(from, targets[i], promotes ? promotion : kNoPromotion);
                const UndoableMove u(board, m);
                board.DoMove(u);
                if (board.AttackCount(board.KingSquare(mover), board.SideToMove()) == 0) legal.push_back(m);
                board.UndoMove(u);
                if (!promotes) break;
            }
        }
    }
    return legal;
}

bool SameMoveSet(std::vector<Move> a, std::vector<Move> b) {
    auto key = [](const Move& m) { return m.From().Value() * 4096 + m.To().Value() * 8 + m.Promotion(); };
    auto less = [&](const Move& x, const Move& y) { return key(x) < key(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

// Walks the tree to `depth`; at every node the incremental board must equal
// a full recomputation, and in check the evasions must be exactly the legal
// moves. After every move taken back the board must be as before.
void CheckTree(Board& board, int depth, int& checked_evasions) {
    Board recomputed = board;
    recomputed.Recompute();
    ASSERT_TRUE(board.SamePosition(recomputed)) << testing::FenOf(board);
    if (!board.NotInCheck()) {
        ++checked_evasions;
        ASSERT_TRUE(SameMoveSet(LegalMoves(board, true), LegalMovesIgnoringCheck(board))) << testing::FenOf(board);
    }
    if (depth == 0) return;
    MoveList moves;
    const int n = MoveGen(board).Generate(moves);
    for (int i = 0; i < n; ++i) {
        const Board before = board;
        const UndoableMove u(board, moves[i]);
        board.DoMove(u);
        if (board.AttackCount(board.KingSquare(before.SideToMove()), board.SideToMove()) == 0)
            CheckTree(board, depth - 1, checked_evasions);
        board.UndoMove(u);
        ASSERT_TRUE(board.SamePosition(before)) << moves[i].Image() << " in " << testing::FenOf(before);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(PerftPositions, IncrementalBoardEqualsRecomputedAtEveryNode) {
    Board board = BoardFromFen(GetParam().fen);
    int checked_evasions = 0;
    CheckTree(board, 3, checked_evasions);
    EXPECT_GT(checked_evasions, 0);  // the evasion comparison did run
}

INSTANTIATE_TEST_SUITE_P(Standard, PerftPositions, ::testing::ValuesIn(kPerftCases),
                         [](const ::testing::TestParamInfo<testing::PerftCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(Evasions, ShieldedPieceIsNotPinned) {
    // The pawn on e2 stands between the king and the rook on e8, so the
    // knight may block the bishop's check.
    Board board = BoardFromFen("3rr2k/8/8/8/1b2N3/8/4PP2/4KB2 w - - 0 1");
    ASSERT_FALSE(board.NotInCheck());
    std::vector<std::string> texts;
    for (const Move& m : LegalMoves(board, false)) texts.push_back(m.Image());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"e4-c3", "e4-d2"}));
}

TEST(Evasions, TableOfCheckPositions) {
    struct Case {
        const char* fen;
        std::vector<std::string> legal;  // sorted coordinate texts
    };
    const Case cases[] = {
        // Double check: only king moves.
        {"4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1", {"e1-e2", "e1-f2"}},
        // The king may not step back along the rook's line, though the
        // table shows e1 unattacked.
        {"4r2k/8/8/8/8/8/4K3/8 w - - 0 1", {"e2-d1", "e2-d2", "e2-d3", "e2-f1", "e2-f2", "e2-f3"}},
        // A knight pinned on the diagonal may not block; a rook pinned on the
        // file may not leave it to block.
        {"k3r3/8/8/8/1b6/2N5/8/4K3 w - - 0 1", {"e1-d1", "e1-d2", "e1-f1", "e1-f2"}},
        {"k3r3/8/8/b7/8/8/4R3/4K3 w - - 0 1", {"e1-d1", "e1-f1", "e1-f2"}},
        // En passant removes the checking pawn.
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
         {"c5-b4", "c5-b5", "c5-b6", "c5-c4", "c5-c6", "c5-d4", "c5-d5", "c5-d6", "e4-d3"}},
    };
    for (const Case& c : cases) {
        Board board = BoardFromFen(c.fen);
        std::vector<std::string> texts;
        for (const Move& m : LegalMoves(board, false)) texts.push_back(m.Image());
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.legal) << c.fen;
    }
}

}  // namespace
}  // namespace engine
