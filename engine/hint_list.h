#pragma once
#include "engine/board.h"
#include "engine/move.h"
#include "engine/opening_book.h"
#include "engine/position_history.h"
#include "engine/search.h"
#include "engine/search_host.h"

namespace engine {

// The hint the board view marks and the accept-hint command plays.
Move& HintMove();

// Up to eight candidate moves for one position, from the opening book when
// it knows the position, else from a one-ply ranking search, handed out in
// turn through HintMove(). Filled on first use, then only cycled.
class HintList {
public:
    static constexpr int kMaxCandidates = 8;

    // Publishes the first hint at once. The board, history and book must
    // outlive the list; the book may be null.
    HintList(SearchHost& host, const Board& board, const PositionHistory& history, const OpeningBook* book,
             SearchSettings settings = {});

    // The command for another hint.
    void Another() { Next(); }
    void Next();

    int Count() const { return count_; }

private:
    SearchHost& host_;
    const Board& board_;
    const PositionHistory& history_;
    const OpeningBook* book_;
    SearchSettings settings_;
    Move candidates_[kMaxCandidates];
    int count_ = 0;
    int current_ = 0;
};

}  // namespace engine
