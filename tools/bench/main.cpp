// Searches every position of a file (one FEN a line) at a fixed depth or for
// a fixed time and reports the speed of the search.
//
//   bench FILE [--depth N | --seconds N]
//   bench FILE --continued [--depth N] [--prediction N]
//
// --continued compares, per position, the engine's reply searched afresh
// with the same reply searched by the search that predicted the player's
// move (the game's search on its turn after pondering). Without
// --depth it covers the game's fixed depths; without --prediction the
// game's prediction depth and a deeper one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/continuation_cost.h"
#include "engine/fen.h"
#include "engine/plain_search_host.h"
#include "engine/position_check.h"
#include "engine/search.h"

namespace {

// The levels a player can pick: the preset depths 1 ("EASY") and 3 ("MID")
// and the default 2; 5 stands in for the timed levels, which reach it
// within their first seconds.
constexpr int kGameDepths[] = {1, 2, 3, 5};
// The game predicts the player's move with a 3-ply search; 5 is a
// prediction that went deeper.
constexpr int kPredictionDepths[] = {3, 5};

struct Options {
    std::string file;
    engine::TimeControl control;
    bool continued = false;
    std::vector<int> depths;
    std::vector<int> predictions;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: bench FILE [--depth N | --seconds N]\n"
                 "       bench FILE --continued [--depth N] [--prediction N]\n");
    return 2;
}

bool ReadOptions(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.file = argv[1];
    options.control.Set(engine::TimeControlType::Ply, 5, 0);
    bool timed = false;
    for (int i = 2; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--continued") == 0) {
            options.continued = true;
        } else if (std::strcmp(argv[i], "--depth") == 0 && has_value) {
            const int depth = std::atoi(argv[++i]);
            if (depth < 1) return false;
            options.control.Set(engine::TimeControlType::Ply, depth, 0);
            options.depths.push_back(depth);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && has_value) {
            options.control.Set(engine::TimeControlType::Time, std::atoi(argv[++i]), 0);
            timed = true;
        } else if (std::strcmp(argv[i], "--prediction") == 0 && has_value) {
            const int depth = std::atoi(argv[++i]);
            if (depth < 2) return false;
            options.predictions.push_back(depth);
        } else {
            return false;
        }
    }
    // A continuation is compared at fixed depths only: timed counts vary.
    if (options.continued && timed) return false;
    if (!options.continued && !options.predictions.empty()) return false;
    if (options.depths.empty()) options.depths.assign(std::begin(kGameDepths), std::end(kGameDepths));
    if (options.predictions.empty()) {
        options.predictions.assign(std::begin(kPredictionDepths), std::end(kPredictionDepths));
    }
    return true;
}

// The file's positions; false after naming the first one that cannot be
// played.
bool ReadPositions(const std::string& path, std::vector<engine::Board>& boards) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "bench: cannot read %s\n", path.c_str());
        return false;
    }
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
            std::fprintf(stderr, "%s:%d: not a playable position\n", path.c_str(), number);
            return false;
        }
        boards.push_back(board);
    }
    return true;
}

void ReportSpeed(const std::vector<engine::Board>& boards, const engine::TimeControl& control) {
    engine::PlainSearchHost host;
    int64_t total_nodes = 0;
    int64_t total_positions = 0;
    double total_seconds = 0;
    for (const engine::Board& board : boards) {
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
}

double Percent(int64_t continued, int64_t fresh) {
    return fresh > 0 ? 100.0 * static_cast<double>(continued - fresh) / static_cast<double>(fresh) : 0.0;
}

void ReportContinued(const std::vector<engine::Board>& boards, int depth, int prediction) {
    std::printf("depth %d, prediction %d plies\n", depth, prediction);
    std::printf("%4s %-8s %-8s %12s %12s %8s\n", "#", "player", "reply", "fresh", "continued", "change");
    int64_t total_fresh = 0;
    int64_t total_continued = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
        const engine::ContinuationCost cost = engine::MeasureContinuation(boards[i], prediction, depth);
        // Each move's text is written into one buffer: keep the first.
        const std::string predicted = cost.predicted.Image();
        std::printf("%4zu %-8s %-8s %12lld %12lld %+7.1f%%\n", i + 1, predicted.c_str(), cost.reply.Image(),
                    static_cast<long long>(cost.fresh_nodes), static_cast<long long>(cost.continued_nodes),
                    Percent(cost.continued_nodes, cost.fresh_nodes));
        total_fresh += cost.fresh_nodes;
        total_continued += cost.continued_nodes;
    }
    std::printf("%4s %-17s %12lld %12lld %+7.1f%%\n\n", "", "total", static_cast<long long>(total_fresh),
                static_cast<long long>(total_continued), Percent(total_continued, total_fresh));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) return Usage();
    std::vector<engine::Board> boards;
    if (!ReadPositions(options.file, boards)) return 1;
    if (!options.continued) {
        ReportSpeed(boards, options.control);
        return 0;
    }
    for (int prediction : options.predictions) {
        for (int depth : options.depths) ReportContinued(boards, depth, prediction);
    }
    return 0;
}
