/*
 * Drives a search from start to result. FindBestMove takes a slot, resets the search state, starts
 * a timer and deepens one ply at a time through Iterate until the depth, a stop or a mate ends it;
 * RankMoves runs a single iteration without a timer. The global slot table lets the static timer
 * callback find its Search object. Each successful TakeSlot must be paired with ReleaseSlot, and
 * BeginSearch must come before the timer starts because the callback reads the state it sets.
 */
#include "engine/search.h"

#include <algorithm>
#include <string>

#include "engine/evaluation.h"
#include "engine/sort_moves.h"

namespace engine {

namespace {

// The count beside this table doubles as the next free index, so nested searches must end in the
// reverse order of their start.
Search* g_running[MAX_SEARCHES] = {};
int g_num_searches = 0;

// Half the width of the first window around the expected value. With a pawn worth 64 it is just
// under four pawns each way.
constexpr int kAspiration = 250;
// A search's timer id is its slot plus this, so that no id is 0.
constexpr unsigned kFirstTimerId = 2;
constexpr int kTimedMaxDepth = kMaxSearchPly;

bool IsTimed(TimeControlType type) {
    return type == TimeControlType::Time || type == TimeControlType::Game || type == TimeControlType::Tournament;
}

// Seconds allowed for one move.
int64_t TimeLimit(const TimeControl& control, int moves_played, int used_seconds) {
    switch (control.type) {
    case TimeControlType::Time: return control.value;
    case TimeControlType::Game: {
        // Past the expected game length the formula would divide by zero or
        // go negative; keep a reserve of ten moves and never less than 1 s.
        const int expected = moves_played > 40 ? 60 + (moves_played - 40) / 2 : 60;
        const int64_t remaining = std::max<int64_t>(0, int64_t{control.minutes} * 60 - used_seconds);
        const int64_t moves_left = std::max(10, expected - moves_played);
        // With 60 minutes, 600 seconds used and 20 moves played, 3000 seconds are spread over 40
        // moves, which gives 75 seconds.
        return std::max<int64_t>(1, remaining / moves_left);
    }
    case TimeControlType::Tournament: {
        const int64_t moves = std::max(1, control.value);
        // The factor 480 / 10 grants 48 seconds of each minute, holding back a fifth. For 120
        // minutes and 40 moves that is 144 seconds instead of 180.
        return int64_t{control.minutes} * 480 / (moves * 10);
    }
    default: return 0;
    }
}

}  // namespace

Search::Search(SearchHost& host, SearchSettings settings)
    : host_(host),
      settings_(settings),
      root_moves_(new Move[MAX_MOVES]),
      root_scores_(new int[MAX_MOVES]()),
      plies_(new Ply[kMaxSearchPly + 1]) {}

Search::~Search() {
    // Without this the table would keep a pointer to a destroyed object for the timer callback to
    // follow.
    if (slot_ >= 0) ReleaseSlot();
}

int Search::RunningSearches() { return g_num_searches; }

bool Search::TakeSlot() {
    // A full table refuses the search; a search already running on this
    // object cannot be entered again.
    if (slot_ >= 0 || g_num_searches >= MAX_SEARCHES) return false;
    slot_ = g_num_searches++;
    g_running[slot_] = this;
    return true;
}

void Search::ReleaseSlot() {
    if (timer_id_ != 0) host_.StopSearchTimer(timer_id_);
    timer_id_ = 0;
    g_running[slot_] = nullptr;
    --g_num_searches;
    slot_ = -1;
}

// Both flags end the deepening loop. The abort flag also makes the timer callback ignore this
// search and keeps the last iteration of a fixed-depth search from being counted as completed.
void Search::Stop() {
    stop_ = true;
    abort_ = true;
}

void Search::SearchTimerProc(unsigned timer_id) {
    // The subtraction is unsigned, so ids 0 and 1 wrap to huge values and fail the range test.
    const unsigned index = timer_id - kFirstTimerId;
    if (index >= static_cast<unsigned>(MAX_SEARCHES) || g_running[index] == nullptr) return;
    Search& s = *g_running[index];
    if (s.abort_) return;
    // The comparison is strict on whole seconds: with a limit of 10 the search is stopped by the
    // first tick that reads 11.
    if (IsTimed(s.control_.type) && s.host_.NowSeconds() - s.start_time_ > s.limit_) s.stop_ = true;
    s.host_.ClockTick();
}

// Searches a narrow window around v and repeats with a wider one if the value falls on or outside
// its bounds. For v = 30 the window is -220 to 280; a value of 280 or more is searched again from
// 280 to kBestScore, and one of -220 or less from -kInfinity to -220. An aborted value is returned
// at once, since it says nothing about the bounds.
int Search::Iterate(Board& board, int v, bool principal, bool& aborted) {
    int value = AlphaBeta(board, v - kAspiration, v + kAspiration, 0, principal, aborted, line_);
    if (aborted) return value;
    // A fail-soft score on the window's bound is a bound as well.
    if (value >= v + kAspiration) {
        Trace(0, "high cutoff, re-searching ...");
        value = AlphaBeta(board, v + kAspiration, kBestScore, 0, principal, aborted, line_);
    } else if (value <= v - kAspiration) {
        Trace(0, "low cutoff, re-searching ...");
        value = AlphaBeta(board, -kInfinity, v - kAspiration, 0, principal, aborted, line_);
    }
    return value;
}

Move Search::FindBestMove(const Board& board, const PositionHistory& history, const TimeControl& control,
                          bool background, SearchResult& result) {
    if (!TakeSlot()) {
        result.state = kInterrupted;
        return Move();
    }
    BeginSearch(control.type == TimeControlType::None ? TimeControl() : control, history, background);
    // The history holds half-moves, so 41 entries count as 20 full moves.
    const int played = history.Count() / 2;
    const Side side = board.SideToMove();
    limit_ = TimeLimit(control_, played, control_.type == TimeControlType::Game ? host_.UsedSeconds(side) : 0);
    bool aborted = false;
    // For an untimed search the control's value is the depth. The clamp also keeps k within the
    // per-iteration arrays, which have kMaxSearchPly + 1 elements.
    const int max_depth = IsTimed(control_.type) ? kTimedMaxDepth : std::clamp(control_.value, 1, kMaxSearchPly);
    Killers().Clear();

    timer_id_ = static_cast<unsigned>(slot_) + kFirstTimerId;
    if (!host_.StartSearchTimer(timer_id_, &Search::SearchTimerProc)) {
        // Cleared before ReleaseSlot, which would otherwise stop a timer that never started.
        timer_id_ = 0;
        host_.Warn("Too many clocks or timers!");
        ReleaseSlot();
        result.state = kInterrupted;  // never the previous turn's end-of-game state
        return Move();
    }

    Board work = board;
    int value = 0;
    for (int k = 1; k <= max_depth && !aborted && !stop_; ++k) {
        start_depth_ = k - 1;
        last_depth_ = k;
        iteration_depth_ = k;
        // The first iteration has no earlier value, so the static evaluation serves as the centre
        // of its window.
        const int v = k == 1 ? Evaluate(work) : value;
        value = Iterate(work, v, true, aborted);
        iteration_best_[k] = line_[0];
        iteration_value_[k] = value;
        if (tracing_) {
            host_.Trace(std::to_string(k) + " ply search result: " + line_[0].Image() +
                        "   value = " + std::to_string(value));
        }
        // The engine is mated within k plies, or it mates.
        if (value <= k - kMateValue || value > kMateThreshold) break;
    }
    if (!background_) host_.ShowSearchStatistics(iteration_depth_, evaluations_);
    const Move best = line_[0];
    if (timer_id_ != 0) host_.StopSearchTimer(timer_id_);
    // Zero tells ReleaseSlot that the timer has already been stopped.
    timer_id_ = 0;

    result.Clear();
    result.elapsed = static_cast<int32_t>(host_.NowSeconds() - start_time_);
    result.evaluations = evaluations_;
    result.nodes = nodes_;
    result.state = state_;
    result.last_depth = last_depth_;
    // start_depth_ is one less than the last iteration begun. A 5-ply search that runs to its end
    // leaves 4 here and reports 5; an aborted one is not raised.
    if (!abort_ && control_.type == TimeControlType::Ply) ++start_depth_;
    result.depth = start_depth_;
    result.value = value;
    for (size_t i = 0; i < result.line.size() && !line_[i].IsNull(); ++i) result.line[i] = line_[i];
    // An end-of-game state is not overwritten by a resignation. The value must be nearly eight
    // pawns down, and the positional score of the caller's board must be low as well, so the
    // search value alone does not decide.
    if (!IsEndOfGame(result.state) && settings_.can_resign && value <= -500 && ScorePositional(board) < 40) {
        result.state = kEngineResigns;
    }
    ReleaseSlot();
    return best;
}

void Search::BeginSearch(const TimeControl& control, const PositionHistory& history, bool background) {
    control_ = control;
    history_ = history;
    nodes_ = evaluations_ = positions_ = 0;
    state_ = kNormal;
    // A stop requested before this point is forgotten; it affects a search that has already begun.
    abort_ = stop_ = false;
    background_ = background;
    // Read once per search, so a host that changes its answer midway has no effect until the next
    // one.
    tracing_ = host_.Tracing();
    start_depth_ = 0;
    for (Move& m : line_) m = Move();
    start_time_ = host_.NowSeconds();
    extensions_ = 0;
    root_list_complete_ = false;
    complete_root_count_ = 0;
    root_count_ = 0;
}

int Search::RankMoves(const Board& board, const PositionHistory& history, Move* moves, int maximum) {
    if (!TakeSlot()) return 0;
    BeginSearch(TimeControl(), history, true);
    Killers().Clear();
    last_depth_ = iteration_depth_ = 1;
    timer_id_ = 0;

    Board work = board;
    bool aborted = false;
    Iterate(work, Evaluate(work), true, aborted);
    // An iteration cut short (a mate found, a stop) still ranks the moves it
    // searched, so a mate in one is never hidden from the hints.
    const int n = root_list_complete_ ? complete_root_count_ : root_count_;
    // Sorting comes before the cut to maximum, so the caller receives the best moves and not the
    // first ones listed.
    SortMoves(root_moves_.get(), root_scores_.get(), n);
    const int count = std::min(n, maximum);
    for (int k = 0; k < count; ++k) moves[k] = root_moves_[k];
    ReleaseSlot();
    return count;
}

void Search::TraceLine(int ply, const char* text, const char* move, const int* value) const {
    // One space per ply indents the line, so the trace shows the shape of the tree.
    std::string line(static_cast<size_t>(ply), ' ');
    line += text;
    if (move) line += move;
    if (value) line += std::to_string(*value);
    host_.Trace(line);
}

}  // namespace engine
