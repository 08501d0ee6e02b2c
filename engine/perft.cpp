/*
 * Counts move sequences by recursion, making and undoing each move on one shared board.
 */
#include "engine/perft.h"

#include <cstddef>
#include <vector>

#include "engine/move_gen.h"

namespace engine {

namespace {

// One move list per ply, made once for the whole count.
uint64_t Count(Board& board, int depth, MoveList* lists) {
    MoveList& moves = *lists;
    const int n = MoveGen(board).Generate(moves);
    const Side mover = board.SideToMove();
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        const UndoableMove u(board, moves[i]);
        board.DoMove(u);
        // After DoMove the side to move is the opponent, hence the saved mover. Depth 1 counts
        // directly, so the last list used is lists[depth - 1].
        if (board.AttackCount(board.KingSquare(mover), board.SideToMove()) == 0)
            nodes += depth == 1 ? 1 : Count(board, depth - 1, lists + 1);
        board.UndoMove(u);
    }
    return nodes;
}

}  // namespace

uint64_t Perft(Board& board, int depth) {
    if (depth <= 0) return 1;
    std::vector<MoveList> lists(static_cast<std::size_t>(depth));
    return Count(board, depth, lists.data());
}

}  // namespace engine
