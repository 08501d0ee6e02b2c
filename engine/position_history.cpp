/*
 * Records the positions of a game and counts how often one of them occurred. Add and RemoveLast
 * keep the entry list and a table of 128 counters in step, and RepetitionCount uses the table to
 * skip most of its work before walking the list backwards.
 */
#include "engine/position_history.h"

namespace engine {

namespace {

bool IsIrreversible(const MoveRecord& m) {
    return !m.CapturedPiece().IsEmpty() || m.MovingPiece().Type() == kPawn || m.Kind() != kNormalMove;
}

}  // namespace

PositionHistory::PositionHistory() : PositionHistory(Board()) {}

PositionHistory::PositionHistory(const Board& base) : base_(IdentityOf(base)) {}

HistoryEntry PositionHistory::IdentityOf(const Board& board) {
    HistoryEntry e;
    e.hash = board.HashCode();
    e.castling_black = board.Castling(kBlack);
    e.castling_white = board.Castling(kWhite);
    return e;
}

void PositionHistory::Add(const Board& board, const MoveRecord& move) {
    HistoryEntry e = IdentityOf(board);
    e.move = move;
    entries_.Append(e);
    ++counters_[e.hash & 0x7F];
}

void PositionHistory::RemoveLast() {
    if (entries_.Size() == 0) return;
    // The hash is read from the entry, so the counter must drop before the list shrinks.
    --counters_[entries_.At(entries_.Size() - 1).hash & 0x7F];
    entries_.Resize(entries_.Size() - 1);
}

int PositionHistory::RepetitionCount(const Board& board) const {
    if (entries_.Size() == 0) return 0;
    const HistoryEntry now = IdentityOf(board);
    // Counters are shared by hashes with equal low seven bits, so zero proves absence while a
    // positive count proves nothing. The base position is not in the counters and needs its own
    // test.
    if (counters_[now.hash & 0x7F] == 0 && !now.SamePositionAs(base_)) return 0;
    int count = 0;
    for (uint32_t i = entries_.Size(); i-- > 0;) {
        const HistoryEntry& e = entries_.At(i);
        if (e.SamePositionAs(now)) ++count;
        // The entry is compared before its move is tested, because the position right after a
        // capture can recur, while those before it cannot.
        if (IsIrreversible(e.move)) return count;
    }
    // No irreversible move since the start: the base position counts too.
    if (base_.SamePositionAs(now)) ++count;
    return count;
}

}  // namespace engine
