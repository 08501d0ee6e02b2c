/*
 * Searches one position by recursive alpha-beta. AlphaBeta orders a node's moves and passes each
 * to SearchMove, which plays it, calls AlphaBeta for the reply with the window negated and
 * swapped, and takes it back. At the nominal depth the search narrows to captures, filtered by
 * SkipInCaptureSearch, with the static score as a floor. Per-ply arrays, the extension count and
 * the stop flags are shared by the whole recursion, so changes on the way down must be undone on
 * the way up. Root moves and scores are kept to order the next iteration.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "engine/consistency_check.h"
#include "engine/evaluation.h"
#include "engine/exchange_value.h"
#include "engine/move_ordering.h"
#include "engine/search.h"
#include "engine/sort_moves.h"

namespace engine {

namespace {

constexpr int32_t kKingAndBishop = 2212;
// Covers the five three-bit fields from pawn to queen; the king's count starts at bit 15 and is
// left out.
constexpr int32_t kBareKingMask = 0x7FFF;

}  // namespace

int Search::Evaluate(const Board& board) {
    ++evaluations_;
    int score = ScoreMaterial(board, board.SideToMove()) + ScorePositional(board);
    // A spread of -6..0 pawn/64: enough to vary play between equal moves.
    if (settings_.randomize && settings_.random) score += settings_.random() * 7 / (kRandomMax + 1) - 6;
    return score;
}

// Reports a third repetition or too little material to win, and fills in the repetition count in
// either case.
bool Search::IsDraw(const Board& board, int* repetitions) const {
    *repetitions = history_.RepetitionCount(board);
    if (*repetitions >= 3) return true;
    const MaterialCount& w = board.Material(kWhite);
    const MaterialCount& b = board.Material(kBlack);
    if (w.value > kKingAndBishop || b.value > kKingAndBishop) return false;
    // Down to a king and at most a minor piece or a few pawns each: no carry
    // in the counts.
    if (board.PawnCount(kWhite) != 0 || board.PawnCount(kBlack) != 0) return false;
    // One side has a bare king and the other is within the value limit above, so neither can force
    // a win.
    if ((w.counts & kBareKingMask) == 0 || (b.counts & kBareKingMask) == 0) return true;
    if (w.CountOf(kKnight) != 0 || b.CountOf(kKnight) != 0) return false;
    // Two lone bishops are a draw when they stand on squares of the same colour.
    int colour[2] = {-1, -1};
    for (Side s : {kBlack, kWhite}) {
        for (int slot = 0; slot < 16; ++slot) {
            const Square sq = board.PieceListSlot(s, slot);
            if (sq.IsValid() && board.PieceAt(sq).Type() == kBishop) {
                colour[s] = (sq.RelativeRank(kWhite) + sq.File()) % 2;
            }
        }
    }
    return colour[0] == colour[1];
}

// Returns true for moves to leave out. Example with j = 4 and no extensions: plies below 4 skip
// nothing, plies 4 to 6 keep all replies to a check, and from ply 8 on all moves are skipped. In
// between, the move's kind and its exchange value decide.
bool Search::SkipInCaptureSearch(const Board& board, int ply, int j, const MoveRecord& move, bool in_check) const {
    const int d = j + extensions_;
    if (ply < d) return false;
    if (ply <= d + 2 && in_check) return false;
    if (ply >= d + 4) return true;
    if (move.Kind() == kPromotion) return false;
    if (move.Kind() != kNormalMove) return true;
    const Piece captured = move.CapturedPiece();
    if (captured.IsEmpty()) return true;
    if (IsHung(board, move.To(), captured)) return false;
    // An exchange that at least breaks even is searched; the rest of the function deals with
    // losing captures.
    if (ExchangeValue(board, move) >= 0) return false;
    // A losing capture is still searched when an own slider that moves the
    // same way stands behind the mover.
    const int type = move.MovingPiece().Type();
    if (type != kBishop && type != kRook && type != kQueen) return true;
    const Side own = board.SideToMove();
    if (board.PawnAttacks(move.To(), OtherSide(own)) != 0) return true;
    const int dir = Board::Direction(move.From(), move.To());
    if (dir == 0) return true;
    const bool straight = dir == 1 || dir == -1 || dir == 8 || dir == -8;
    int cur = move.From().Value();
    for (;;) {
        // Tested before the step, because from an inner square a step in any direction stays on
        // the board.
        if (Square(cur).IsEdge()) return true;
        cur -= dir;
        const Piece p = board.PieceAt(cur);
        if (p.IsEmpty()) continue;
        if (p.Side() != own) return true;
        const int t = p.Type();
        if (t == kKnight || t == kPawn || t == kKing) continue;
        // A rook needs a rook or queen behind it and a bishop needs a bishop or queen, so the
        // other slider kind means skip. A queen's need depends on whether it moves straight or
        // diagonally.
        switch (type) {
        case kRook: return t == kBishop;
        case kBishop: return t == kRook;
        default: return straight ? t == kBishop : t == kRook;
        }
    }
}

int Search::GenerateOrdered(Board& board, const MoveGen& gen, int ply, Move* list, bool captures_only) {
    if (ply == 0 && root_list_complete_) {
        const int n = complete_root_count_;
        for (int k = 0; k < n; ++k) {
            // One extra point lets the best move of the previous line win a tie for first place.
            if (root_moves_[k] == line_[0]) root_scores_[k] += 1;
        }
        SortMoves(root_moves_.get(), root_scores_.get(), n);
        if (n >= 2) {
            // The first move keeps its place; the others add the static root score to their search
            // score and are sorted among themselves.
            for (int k = 1; k < n; ++k) root_scores_[k] += ScoreRootMove(board, root_moves_[k]);
            SortMoves(root_moves_.get() + 1, root_scores_.get() + 1, n - 1);
        }
        std::copy(root_moves_.get(), root_moves_.get() + n, list);
        return n;
    }
    // The moves go into the ply's own list and not through the list parameter. This works because
    // AlphaBeta passes that same array; another buffer would stay unfilled.
    MoveList& out = plies_[ply].list;
    const int count = gen.Generate(out, captures_only);
    OrderMoves(board, out.data(), count, ply);
    return count;
}

// Handles one host message. On Quit it also stops the timer and clears its id, so the timer is not
// stopped twice.
void Search::PumpMessage(bool& aborted) {
    if (host_.PumpOne() != PumpResult::Quit) return;
    abort_ = true;
    if (timer_id_ != 0) host_.StopSearchTimer(timer_id_);
    timer_id_ = 0;
    aborted = true;
}

// Ends the search early when the first root move is clearly best. With a limit of 30 seconds this
// needs more than 10 seconds gone, a lead of more than 128 over the second move, and the same move
// as in iteration start_depth_ with a score at most 32 lower.
void Search::EasyMove() {
    if (control_.type != TimeControlType::Game && control_.type != TimeControlType::Tournament) return;
    if (stop_ || root_count_ < 2 || start_depth_ < 3) return;
    if (3 * (host_.NowSeconds() - start_time_) > limit_ && root_scores_[0] > root_scores_[1] + 128 &&
        root_moves_[0] == iteration_best_[start_depth_] && root_scores_[0] >= iteration_value_[start_depth_] - 32) {
        stop_ = true;
    }
}

int Search::SearchMove(Board& board, const Move& emove, int ply, int& alpha, int& beta, int i, bool principal,
                       bool extend, bool& aborted, Move* child_line) {
    if (tracing_) {
        if (ply == 0) {
            host_.Trace("window = [" + std::to_string(alpha) + "," + std::to_string(beta) + "]");
        }
        Trace(ply, ("trying " + std::to_string(ply) + ". ").c_str(), emove.Image());
    }
    QV_CHECK(!emove.IsNull(), "Search");
    Ply& p = plies_[ply];
    // Built in place: the record holds a copy of the attack table.
    std::construct_at(&p.undo, board, emove);
    board.DoMove(p.undo);
    history_.Add(board, p.undo);
    int result;
    // The turn has passed, so Opponent() is the side that just moved. A king left in attack makes
    // the move illegal, and the void score tells AlphaBeta not to count it.
    if (board.AttackCount(board.KingSquare(board.Opponent()), board.SideToMove()) > 0) {
        Trace(ply, "(illegal)");
        result = kVoidScore;
    } else {
        move_stack_[ply] = p.undo;
        if (extend) ++extensions_;
        if (principal || i == 1) {
            result = -AlphaBeta(board, -beta, -alpha, ply + 1, principal, aborted, child_line);
        } else {
            // Later moves get a window of width one, which only asks whether they beat alpha. With
            // alpha 20 and beta 100 the reply is searched with (-21, -20); a result of 35 lies
            // between the bounds, so it is searched again with (-100, -35).
            result = -AlphaBeta(board, -alpha - 1, -alpha, ply + 1, false, aborted, child_line);
            if (alpha < result && result < beta) {
                Trace(ply, "no cutoff, re-searching...");
                result = -AlphaBeta(board, -beta, -result, ply + 1, false, aborted, child_line);
            }
        }
        if (extend) --extensions_;
        if (tracing_) {
            std::string text = std::to_string(ply) + ". " + emove.Image() + " " + std::to_string(result);
            if (principal) text += " (pv)";
            Trace(ply, text.c_str());
        }
    }
    // Runs for illegal moves too, because the move was already played and added to the history.
    // Messages are pumped only after both are restored.
    board.UndoMove(p.undo);
    history_.RemoveLast();
    if (!abort_) PumpMessage(aborted);
    if (abort_) {
        stop_ = true;
        aborted = true;
    }
    if (ply == 0) EasyMove();
    if (stop_) {
        aborted = true;
        // A stopped search voids the score, except on the principal line, where the first move
        // must still yield a result.
        if (!principal) result = kVoidScore;
    }
    return result;
}

// The line below ply as the child search left it, ended by a null move
// when shorter than the table.
void Search::CopyChildLine(const Move* child_line, int ply, Move* line) {
    int k = ply + 1;
    for (; k < kMaxSearchPly && !child_line[k].IsNull(); ++k) line[k] = child_line[k];
    if (k < kMaxSearchPly) line[k] = Move();
}

int Search::AlphaBeta(Board& board, int alpha, int beta, int ply, bool principal, bool& aborted, Move* line) {
    ++positions_;
    int i = 0;
    const bool in_check = !board.NotInCheck();
    single_reply_[ply] = 0;
    if (ply == 0) replies_above_[0] = 0;
    // The nominal depth grows by one for each single reply on the way to this node.
    const int j = iteration_depth_ + replies_above_[ply];
    if (ply == 0) root_count_ = 0;

    int repetitions = 0;
    if (IsDraw(board, &repetitions)) {
        Trace(ply, "draw!");
        if (ply == 0) state_ = kDraw;
        // A draw counts against the side that stands better: if the side to move evaluates at
        // +200, it gets -200.
        return -Evaluate(board);
    }
    // The hard depth limit also keeps the ply inside the killer table and the per-ply nodes used
    // below.
    if (ply >= iteration_depth_ + extensions_ + 4 || ply >= kMaxSearchPly) return Evaluate(board);

    int best = -kInfinity;
    Ply& node = plies_[ply];
    const Move previous = ply > 0 ? Move(move_stack_[ply - 1]) : Move();
    bool capture_search = !(ply < j || in_check);
    int cap_score = -kInfinity;
    bool no_filter = false;
    if (capture_search) {
        const int e = Evaluate(board);
        const EvaluationScratch& scratch = Scratch();
        // Applies at the nominal depth alone, so a piece that keeps hanging cannot widen ply after
        // ply.
        if ((scratch.hung_trapped != 0 || scratch.hung_count >= 1) && ply == j) {
            // A hung piece at the horizon: look at every move one ply further.
            no_filter = true;
            capture_search = false;
        } else {
            // The side to move may decline all captures, so the static score is a floor: with 50
            // here, a capture worth 10 leaves the node at 50.
            best = cap_score = e;
            Trace(ply, "cap_score = ", nullptr, &e);
        }
    }

    const MoveGen gen(board, ply, previous);
    int count = 0;
    // When the static score already reaches beta no moves are generated. The empty list is not
    // taken for mate later, because capture_search is still set.
    if (best < beta) {
        count = GenerateOrdered(board, gen, ply, node.list.data(), capture_search);
        nodes_ += count;
        // A forced reply costs no depth: plies below get one more, and the move is searched with
        // the filter off.
        if (!capture_search && count == 1) single_reply_[ply] = 1;
    }
    replies_above_[ply + 1] = replies_above_[ply] + single_reply_[ply];
    node.child_line[ply + 1] = Move();
    no_filter = no_filter || single_reply_[ply] != 0;
    bool mate_found = false;
    int skipped = 0;
    int n = 0;

    // One loop for every move; the first move searched (i = 0) differs: it
    // is searched as the principal line when the node is one, its score is
    // taken even when the search is stopping, and its child line is not
    // copied. Alpha rises only from the third move on.
    while (n < count && best < beta && !mate_found && !aborted) {
        const bool first = i == 0;
        if (i > 1) alpha = std::max(alpha, best);
        // Must be built before the move is played, since captures and kind are read from the
        // position.
        const MoveRecord m(board, node.list[n++]);
        if (!no_filter && SkipInCaptureSearch(board, ply, j, m, in_check)) {
            ++skipped;
            if (tracing_ && first) Trace(ply, "skipping ", m.Image());
            continue;
        }
        node.child_line[ply + 1] = Move();
        const int c =
            SearchMove(board, m, ply, alpha, beta, i, principal && first, no_filter, aborted, node.child_line);
        // Illegal moves do not advance i, so i = 0 after the loop means that no legal move was
        // searched.
        if (c == kVoidScore || (aborted && !first)) continue;
        ++i;
        const int score = std::max(c, cap_score);
        if (first || score > best) {
            best = score;
            if (!first) CopyChildLine(node.child_line, ply, line);
            line[ply] = m;
            // A mate within the iteration's depth (at the root) or this ply.
            mate_found = best >= kBestScore - (ply == 0 ? j : ply);
        }
        if (ply == 0 && root_count_ < MAX_MOVES) {
            root_moves_[root_count_] = m;
            root_scores_[root_count_] = score;
            ++root_count_;
        }
    }

    const bool all_searched = n == count && !aborted;
    if (best >= beta) Trace(ply, "**CUTOFF**");
    // Mate and stalemate may be claimed only if the full list was tried and no move was left out
    // by the filter.
    if (i == 0 && all_searched && !capture_search) {
        if (in_check) {
            if (skipped == 0) {
                // No legal reply at all, even when the list held moves.
                best = ply - kMateValue;
                if (ply == 0) state_ = kEngineMated;
                if (ply == 1) state_ = kEngineMates;
            } else {
                best = Evaluate(board);
            }
        } else if (skipped == 0) {
            if (ply == 0) state_ = kStalemate;
            best = -Evaluate(board);
        }
    }
    if (i > 0) {
        // The loop ends at a cutoff, so move_stack_[ply] is the move that caused it. A recapture
        // on the square just moved to is not stored, as it answers that one move; the root has no
        // earlier move to compare with.
        if (best >= beta && (ply == 0 || move_stack_[ply].To() != move_stack_[ply - 1].To())) {
            Killers().Set(move_stack_[ply], ply);
        }
        // With a single legal root move there is nothing to choose, so deepening ends.
        // all_searched was fixed before this, so the root list below still counts as complete.
        if (ply == 0 && i == 1 && all_searched) aborted = true;
    }
    if (abort_) state_ = kInterrupted;
    if (ply == 0 && all_searched) {
        complete_root_count_ = root_count_;
        root_list_complete_ = true;
    }
    return best;
}

}  // namespace engine
