/*
 * Keeps one program-wide hint move and steps through a list's candidates with it, asking the book
 * first and ranking by search when the book gives nothing.
 */
#include "engine/hint_list.h"

namespace engine {

Move& HintMove() {
    static Move hint;
    return hint;
}

HintList::HintList(SearchHost& host, const Board& board, const PositionHistory& history, const OpeningBook* book,
                   SearchSettings settings)
    : host_(host), board_(board), history_(history), book_(book), settings_(settings) {
    Next();
}

void HintList::Next() {
    Move& hint = HintMove();
    if (candidates_[current_].IsNull()) {
        host_.BeginWaitCursor();
        count_ = book_ ? book_->BookMoves(board_, candidates_, kMaxCandidates) : 0;
        if (count_ == 0) {
            Search ranking(host_, settings_);
            count_ = ranking.RankMoves(board_, history_, candidates_, kMaxCandidates);
        }
        hint = candidates_[0];
        host_.EndWaitCursor();
    } else {
        hint = candidates_[current_];
    }
    // With no candidate at all the index stays on the null slot, so the next call tries to fill
    // the list again.
    if (hint.IsNull()) return;
    if (++current_ >= count_) current_ = 0;
}

}  // namespace engine
