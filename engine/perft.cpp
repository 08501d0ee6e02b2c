#include "engine/perft.h"

#include "engine/move_gen.h"

namespace engine {

uint64_t Perft(Board& board, int depth) {
    if (depth <= 0) return 1;
    MoveList moves;
    const int n = MoveGen(board).Generate(moves);
    const Side mover = board.SideToMove();
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        const UndoableMove u(board, moves[i]);
        board.DoMove(u);
        if (board.AttackCount(board.KingSquare(mover), board.SideToMove()) == 0)
            nodes += depth == 1 ? 1 : Perft(board, depth - 1);
        board.UndoMove(u);
    }
    return nodes;
}

}  // namespace engine
