// Searches every position of a file (one FEN a line) at a fixed depth or for
// a fixed time and reports the speed of the search.
//
//   bench FILE [--depth N | --seconds N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/fen.h"
#include "engine/plain_search_host.h"
#include "engine/position_check.h"
#include "engine/search.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bench FILE [--depth N | --seconds N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, 5, 0);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
            control.Set(engine::TimeControlType::Ply, std::atoi(argv[++i]), 0);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            control.Set(engine::TimeControlType::Time, std::atoi(argv[++i]), 0);
        } else {
            return Usage();
        }
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "bench: cannot read %s\n", argv[1]);
        return 1;
    }
    engine::PlainSearchHost host;
    int64_t total_nodes = 0;
    int64_t total_positions = 0;
    double total_seconds = 0;
    std::string text;
    int number = 0;
    while (std::getline(file, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        engine::Board board;
        std::istringstream in(text);
        engine::FenError error = engine::FenError::kNone;
        engine::ReadFen(in, board, &error);
        if (error != engine::FenError::kNone || engine::CheckPosition(board) != engine::PositionProblem::kNone) {
            std::fprintf(stderr, "%s:%d: not a playable position\n", argv[1], number);
            return 1;
        }
        engine::Search search(host);
        engine::SearchResult result;
        const engine::PositionHistory history(board);
        const auto start = std::chrono::steady_clock::now();
        const engine::Move move = search.FindBestMove(board, history, control, true, result);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-8s depth %2d value %6d nodes %12lld positions %11lld time %8.3f\n", move.Image(), result.depth,
                    result.value, static_cast<long long>(result.nodes), static_cast<long long>(search.Positions()),
                    seconds);
        std::fflush(stdout);
        total_nodes += result.nodes;
        total_positions += search.Positions();
        total_seconds += seconds;
    }
    const double secs = total_seconds > 0 ? total_seconds : 1e-9;
    std::printf("positions %lld pps %.0f\n", static_cast<long long>(total_positions), total_positions / secs);
    std::printf("nodes %lld nps %.0f\n", static_cast<long long>(total_nodes), total_nodes / secs);
    return 0;
}
