// perft [--divide] "<FEN>" <depth>: counts the leaf nodes of the move tree
// and prints the rate; with --divide also the count below each root move.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/fen.h"
#include "engine/move_gen.h"
#include "engine/perft.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: perft [--divide] \"<FEN>\" <depth>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool divide = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--divide") == 0) {
        divide = true;
        ++arg;
    }
    // The position and the depth must be the two arguments left, so a missing or surplus one ends
    // here.
    if (argc - arg != 2) return Usage();

    char* end = nullptr;
    const long depth = std::strtol(argv[arg + 1], &end, 10);
    // strtol stops at the first character that is no digit, so "5x" leaves end at the x. An empty
    // argument would pass that test and is checked on its own; a number too large for long is
    // clamped and fails the upper bound.
    if (*argv[arg + 1] == '\0' || *end != '\0' || depth < 0 || depth > 20) {
        std::fprintf(stderr, "perft: depth must be a number from 0 to 20\n");
        return 2;
    }

    engine::Board board;
    std::istringstream text(argv[arg]);
    engine::FenError error = engine::FenError::kNone;
    if (!engine::ReadFen(text, board, &error)) {
        std::fprintf(stderr, "perft: bad FEN: %s\n", engine::FenErrorText(error));
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    uint64_t nodes = 0;
    // Depth 0 has no root moves to list, so it takes the plain count.
    if (divide && depth > 0) {
        engine::MoveList moves;
        const int n = engine::MoveGen(board).Generate(moves);
        const engine::Side mover = board.SideToMove();
        for (int i = 0; i < n; ++i) {
            const engine::UndoableMove u(board, moves[i]);
            board.DoMove(u);
            // After DoMove the opponent is to move, so this counts the opponent's attacks on the
            // king of the side that just moved. A generated move that leaves its own king attacked
            // is skipped.
            if (board.AttackCount(board.KingSquare(mover), board.SideToMove()) == 0) {
                const uint64_t count = engine::Perft(board, static_cast<int>(depth) - 1);
                std::printf("%s %llu\n", moves[i].Image(), static_cast<unsigned long long>(count));
                nodes += count;
            }
            // Skipped moves are taken back too, as the next one must start from the root position.
            board.UndoMove(u);
        }
    } else {
        nodes = engine::Perft(board, static_cast<int>(depth));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0;
    std::printf("nodes %llu nps %.0f\n", static_cast<unsigned long long>(nodes), rate);
    return 0;
}
