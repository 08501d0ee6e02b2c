#pragma once
#include <cstdint>
#include <memory>

#include "engine/board.h"
#include "engine/killer_table.h"
#include "engine/move.h"
#include "engine/move_gen.h"
#include "engine/position_history.h"
#include "engine/random_source.h"
#include "engine/scores.h"
#include "engine/search_host.h"
#include "engine/search_result.h"
#include "engine/time_control.h"
#include "engine/undoable_move.h"

namespace engine {

// At most this many searches run at once (nested through the pump).
inline constexpr int MAX_SEARCHES = 3;

// The preferences the search reads.
struct SearchSettings {
    bool randomize = false;   // "Randomize Moves": a small random term in every evaluation
    bool can_resign = false;  // "Can Resign"
    RandomSource random;      // the term's numbers; without a source there is no term
};

// The engine's search: iterative deepening over a principal-variation
// alpha-beta search with a capture search, under a time control, pumping
// one window message after every move it examines.
class Search {
public:
    Search(SearchHost& host, SearchSettings settings = {});
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // The move to play for the side to move, or the null move. The board and
    // the history are not changed: the search works on copies, so moves the
    // game records while it runs nested are never lost. `result` is written;
    // its line holds the principal variation found, up to its length.
    // Every search starts afresh (from one ply, no killers), also the reply
    // to a predicted move: going on from the search that predicted it
    // generated more moves than starting afresh (tools/bench --continued).
    Move FindBestMove(const Board& board, const PositionHistory& history, const TimeControl& control, bool background,
                      SearchResult& result);

    // One-ply ranking of the root moves for hints, best first; returns how
    // many were written (at most `maximum`).
    int RankMoves(const Board& board, const PositionHistory& history, Move* moves, int maximum);

    // Stops the running search at its next move; it reports state 1.
    void Stop();

    // Positions visited (nodes entered) by the last search; for measuring.
    int64_t Positions() const { return positions_; }

    // Called by the host's timer with the id the search gave it.
    static void SearchTimerProc(unsigned timer_id);

    // Number of searches running now.
    static int RunningSearches();

private:
    // Buffers of one search ply, reused by every node of that ply.
    struct Ply {
        UndoableMove undo;
        MoveList list;
        Move child_line[kMaxSearchPly + 1];
    };

    int AlphaBeta(Board& board, int alpha, int beta, int ply, bool principal, bool& aborted, Move* line);
    static void CopyChildLine(const Move* child_line, int ply, Move* line);
    int SearchMove(Board& board, const Move& move, int ply, int& alpha, int& beta, int i, bool principal, bool extend,
                   bool& aborted, Move* child_line);
    int GenerateOrdered(Board& board, const MoveGen& gen, int ply, Move* list, bool captures_only);
    bool SkipInCaptureSearch(const Board& board, int ply, int j, const MoveRecord& move, bool in_check) const;
    bool IsDraw(const Board& board, int* repetitions) const;
    int Evaluate(const Board& board);
    int Iterate(Board& board, int v, bool principal, bool& aborted);
    // What every search starts from: its limit and history, zero counts, an
    // empty line and root list, the clock read now.
    void BeginSearch(const TimeControl& control, const PositionHistory& history, bool background);
    void PumpMessage(bool& aborted);
    void EasyMove();
    bool TakeSlot();
    void ReleaseSlot();
    // Inline so that the node search pays one test when tracing is off.
    void Trace(int ply, const char* text, const char* move = nullptr, const int* value = nullptr) const {
        if (tracing_) TraceLine(ply, text, move, value);
    }
    void TraceLine(int ply, const char* text, const char* move, const int* value) const;

    SearchHost& host_;
    SearchSettings settings_;
    PositionHistory history_;

    // Driver.
    int start_depth_ = 0;
    Move iteration_best_[kMaxSearchPly + 1];
    int iteration_value_[kMaxSearchPly + 1] = {};
    TimeControl control_;
    int64_t limit_ = 0;
    int64_t start_time_ = 0;
    int slot_ = -1;
    unsigned timer_id_ = 0;  // 0 while no timer is set
    bool background_ = false;
    int last_depth_ = 0;
    bool tracing_ = false;

    // Node search.
    int64_t nodes_ = 0;
    int64_t evaluations_ = 0;
    int64_t positions_ = 0;
    std::unique_ptr<Move[]> root_moves_;
    std::unique_ptr<int[]> root_scores_;
    int root_count_ = 0;
    int complete_root_count_ = 0;
    bool root_list_complete_ = false;
    MoveRecord move_stack_[kMaxSearchPly];
    Move line_[kMaxSearchPly + 1];
    std::unique_ptr<Ply[]> plies_;
    int single_reply_[kMaxSearchPly + 1] = {};
    int replies_above_[kMaxSearchPly + 2] = {};  // single replies on the path above each ply
    int extensions_ = 0;
    GameState state_ = kNormal;
    bool abort_ = false;
    bool stop_ = false;
    int iteration_depth_ = 0;
};

}  // namespace engine
