// Any line the FEN reader accepts must give a position the engine can play
// from: moves generate, play and take back cleanly, their texts read back,
// and the position writes out and reads in again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/move_gen.h"
#include "engine/san.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Board board;
    const Board before = board;
    FenError error = FenError::kNone;
    if (!ReadFen(in, board, &error)) {
        if (error == FenError::kNone || !board.SamePosition(before)) std::abort();
        return 0;
    }

    Board recomputed = board;
    recomputed.Recompute();
    if (!board.SamePosition(recomputed)) std::abort();

    std::ostringstream out;
    WriteFen(out, board);
    std::istringstream again(out.str());
    Board reread;
    if (!ReadFen(again, reread) || !reread.SamePosition(board)) std::abort();

    MoveList moves;
    const int n = MoveGen(board).Generate(moves);
    for (int i = 0; i < n; ++i) {
        const UndoableMove u(board, moves[i]);
        const Board start = board;
        board.DoMove(u);
        Board check = board;
        check.Recompute();
        if (!board.SamePosition(check)) std::abort();
        board.UndoMove(u);
        if (!board.SamePosition(start)) std::abort();
    }

    MoveList legal;
    const int count = GenerateLegalMoves(board, legal);
    for (int i = 0; i < count; ++i) {
        char san[kSanSize];
        MoveToSan(board, legal[i], san);
        if (!(SanToMove(board, board.SideToMove(), san) == legal[i])) std::abort();
    }
    return 0;
}
