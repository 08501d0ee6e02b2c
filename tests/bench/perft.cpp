// Move making, attack-table upkeep and generation, measured as perft rate.

#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/fen.h"
#include "engine/perft.h"

namespace {

engine::Board FromFen(const char* fen) {
    engine::Board board;
    // The stream must outlive the read, so the text is wrapped in a named local.
    std::istringstream in(fen);
    engine::ReadFen(in, board);
    return board;
}

void Perft(benchmark::State& state, const char* fen, int depth) {
    // Set up before the timed loop, so parsing the FEN is not part of the measured time.
    engine::Board board = FromFen(fen);
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes += engine::Perft(board, depth);
        benchmark::DoNotOptimize(nodes);
    }
    // The count runs over all iterations, and kIsRate divides it by the measured time: 3
    // iterations of 200 nodes in 2 seconds report 300 nodes/s.
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(Perft, start_depth4, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Perft, position2_depth3, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Perft, endgame_depth5, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5)->Unit(benchmark::kMillisecond);

}  // namespace
