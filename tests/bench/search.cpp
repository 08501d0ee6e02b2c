// Speed of the evaluation and of a fixed-depth search on middlegame positions.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/evaluation.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/plain_search_host.h"
#include "engine/search.h"

namespace {

// The first entry also seeds BM_Evaluate, so reordering the list changes what that benchmark
// measures. The third has Black to move, the others White.
const char* const kMiddlegames[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2NBPN2/PP3PPP/R2QK2R w KQ - 0 9",
    "r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/ppp1npbp/3p1np1/3Pp3/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - - 1 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11",
};

// The positions of middlegames.fen beside this file, which tools/bench reads.
std::vector<engine::Board> Middlegames() {
    std::vector<engine::Board> boards;
    for (const char* fen : kMiddlegames) {
        engine::Board board;
        std::istringstream in(fen);
        engine::FenError error = engine::FenError::kNone;
        engine::ReadFen(in, board, &error);
        // A position that does not parse is left out, so the result can be shorter than
        // kMiddlegames. BM_Evaluate takes front() and needs at least one.
        if (error == engine::FenError::kNone) boards.push_back(board);
    }
    return boards;
}

// Every position three plies from the first middlegame: far more boards
// than the evaluation keeps scores for, so most calls compute afresh.
std::vector<engine::Board> PositionsAfter(const engine::Board& board, int plies) {
    std::vector<engine::Board> out;
    // Only the positions at the full depth are kept. A line that ends early, with no legal move
    // left, adds nothing.
    if (plies == 0) {
        out.push_back(board);
        return out;
    }
    engine::MoveList moves;
    const int n = engine::GenerateLegalMoves(board, moves);
    for (int k = 0; k < n; ++k) {
        // Each move is played on its own copy, so nothing has to be taken back before the next
        // one. The move is built from the copy while it still holds the position before the move.
        engine::Board next = board;
        const engine::UndoableMove u(next, moves[k]);
        next.DoMove(u);
        std::vector<engine::Board> deeper = PositionsAfter(next, plies - 1);
        // Positions reached by different move orders are not merged, so the list can hold repeats.
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}

void BM_Evaluate(benchmark::State& state) {
    const std::vector<engine::Board> boards = PositionsAfter(Middlegames().front(), 3);
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps round, so the run can be longer than the list of boards.
        const engine::Board& b = boards[i++ % boards.size()];
        benchmark::DoNotOptimize(engine::ScoreMaterial(b, b.SideToMove()) + engine::ScorePositional(b));
    }
}
BENCHMARK(BM_Evaluate);

void BM_SearchDepth(benchmark::State& state) {
    const std::vector<engine::Board> boards = Middlegames();
    engine::PlainSearchHost host;
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, static_cast<int>(state.range(0)), 0);
    int64_t nodes = 0;
    for (auto _ : state) {
        for (const engine::Board& b : boards) {
            // A new Search for each board keeps state held in that object from passing to the next
            // position; the host is shared by all.
            engine::Search search(host);
            engine::SearchResult result;
            benchmark::DoNotOptimize(search.FindBestMove(b, engine::PositionHistory(b), control, true, result));
            nodes += result.nodes;
        }
    }
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchDepth)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
