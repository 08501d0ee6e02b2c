/*
 * Gives moves rough scores so that the search meets promising ones first. The root scores all but
 * the first move by playing them on a copy; deeper plies use cheap capture values and the killer
 * table, and leave the remaining moves unsorted behind.
 */
#include "engine/move_ordering.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/evaluation.h"
#include "engine/exchange_value.h"
#include "engine/killer_table.h"
#include "engine/sort_moves.h"
#include "engine/undoable_move.h"

namespace engine {

namespace {

// Also the size of the score array. The killer counts towards the eight, so one listed after eight
// captures stays unscored in its place.
constexpr int kDeepScored = 8;

}  // namespace

int ScoreRootMove(const Board& board, const Move& move) {
    int score = 0;
    const Piece target = board.PieceAt(move.To());
    if (!target.IsEmpty()) {
        const MoveRecord record(board, move);
        // Nothing can recapture, so the full value of the piece is won.
        if (board.AttackCount(move.To(), board.Opponent()) == 0) {
            score += PieceValue(target.Type());
        } else if (record.Kind() != kNormalMove) {
            score += 32;
        } else {
            const int e = ExchangeValue(board, move);
            // An even or losing exchange is flattened, not rejected: 0 scores 40 and -160 scores
            // -10 + 40 = 30.
            score += e > 0 ? e : e / 16 + 40;
        }
    }
    if (move == Killers().Get(0)) score += 30;
    Board after = board;
    const UndoableMove u(after, move);
    after.DoMove(u);
    // The opponent is to move in this position, so its positional score is subtracted.
    score -= ScorePositional(after);
    if (!after.NotInCheck()) score += 25;
    return score;
}

void OrderMoves(const Board& board, Move* moves, int count, int ply) {
    if (count == 0) return;
    if (ply == 0) {
        std::vector<int> scores(static_cast<size_t>(count));
        scores[0] = 1000;
        for (int j = 1; j < count; ++j) scores[static_cast<size_t>(j)] = ScoreRootMove(board, moves[j]);
        SortMoves(moves, scores.data(), count);
        return;
    }
    const Move& killer = Killers().Get(ply);
    int scores[kDeepScored];
    int filled = 0;
    for (int j = 0; j < count && filled < kDeepScored; ++j) {
        const Piece captured = board.PieceAt(moves[j].To());
        int g;
        if (!captured.IsEmpty()) {
            const Piece mover = board.PieceAt(moves[j].From());
            // A king capture is valued as a pawn's: it risks nothing.
            const int a = mover.Type() == kKing ? PieceValue(kPawn) : PieceValue(mover.Type());
            const int v = PieceValue(captured.Type());
            if (IsHung(board, moves[j].To(), captured))
                g = v;
            else if (v > a)
                g = v - a;
            else
                g = (v - a) / 16 + 30;
            if (moves[j] == killer) g += 30;
        } else if (moves[j] == killer) {
            g = 30;
        } else {
            continue;
        }
        // Since filled never exceeds j, the swap moves only entries already looked at.
        std::swap(moves[j], moves[filled]);
        scores[filled] = g;
        ++filled;
    }
    if (filled > 1) SortMoves(moves, scores, filled);
}

}  // namespace engine
