#include "app/document/chess.h"
#include "app/face/clock.h"
#include "platform/ui/loops.h"

namespace app {

namespace {

constexpr int kShowCompMoveMs = 1000;
// The player's expected move comes from a short search; the reply to it
// gets the engine's full limit.
constexpr int kPredictionDepth = 3;

engine::TimeControl FixedDepth(int plies) {
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, plies, 0);
    return control;
}

}  // namespace

engine::Move Chess::RunSearch(const engine::Board& position, const engine::PositionHistory& history,
                              const engine::TimeControl& control, bool background, engine::SearchResult& result) {
    EnterSearch();
    // The search's own timer ticks the clock meanwhile.
    if (clock) clock->StopTicking();
    const engine::Move m = engine_.Search(position, history, control, background, result, Settings());
    if (clock) clock->StartTicking();
    LeaveSearch();
    return m;
}

void Chess::Think(const engine::Board& position, const engine::TimeControl& control, bool background,
                  engine::SearchResult& result, engine::MoveRecord& out) {
    engine::Move m = engine_.BookMove(position, options_->UseBook());
    if (!m.IsNull()) {
        result.state = position.NotInCheck() ? engine::kNormal : engine::kInCheck;
        result.value = 0;
        result.elapsed = 0;
        result.nodes = 0;
        result.evaluations = 0;
    } else {
        m = RunSearch(position, *history_, control, background, result);
    }
    if (m.IsNull()) {
        out.MakeNull();
    } else {
        out = engine::MoveRecord(position, m);
    }
    if (background) {
        engine_.predicted_move = out;
    } else if (m.IsNull()) {
        current_move.MakeNull();
    } else {
        current_move = engine::UndoableMove(position, m);
    }
}

bool Chess::AtPonderPosition() const {
    return history_->Count() == engine_.ponder.history_count && board.SamePosition(engine_.ponder.position);
}

bool Chess::BeginEngineTurn() {
    session_.local_to_move = false;
    // The player made the move the engine is already answering: that search
    // goes on and its move is played when it ends.
    if (!engine_.ponder.searching || !AtPonderPosition()) return false;
    engine_.ponder.hit = true;
    deferral_.SetLastCommand(cmd::kGo);
    Frame().SetThinking(true);
    return true;
}

void Chess::OnGo() {
    session_.local_to_move = false;
    // Called directly by other commands too: a search this turn's own finds
    // stopped without another command still plays its move.
    deferral_.SetLastCommand(cmd::kGo);
    Frame().SetThinking(true);
    if (engine_.ponder.done && AtPonderPosition()) {
        engine_.ponder.done = false;
        engine_.search_result = engine_.ponder.result;
        engine_.reply_from_ponder = true;
        FinishEngineTurn(engine_.ponder.reply);
        return;
    }
    engine_.ponder.done = false;
    engine_.reply_from_ponder = false;
    engine::MoveRecord move;
    const engine::Board position = board;
    Think(position, time_.time_state[board.SideToMove()].control, false, engine_.search_result, move);
    if (engine_.search_result.state == engine::kInterrupted && deferral_.LastCommand() != cmd::kGo) {
        Frame().SetThinking(false);
        return;
    }
    FinishEngineTurn(move);
}

void Chess::FinishEngineTurn(const engine::MoveRecord& move) {
    const bool played = !move.IsNull();
    if (played) {
        current_move = engine::UndoableMove(board, move);
        if (options_->ShowCompMove()) {
            View().HighlightMove(move);
            plat::WaitWithoutDispatch(kShowCompMoveMs);
            View().ClearHighlights();
        }
    }
    ApplyMove(move, &engine_.search_result, true);
    if (played) {
        // A null move has no squares to speak of and no reply to hint at.
        Announce(move, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
        View().ShowHint();
        if (session_.local_to_move && options_->ThinkWhenIdle()) PostToView(cmd::kPonder);
    }
    Frame().SetThinking(false);
}

void Chess::OnPonder() {
    if (!options_->ThinkWhenIdle()) return;
    engine_.ponder = EngineTurn::Ponder{};
    // First the move the player is expected to make; the searches read
    // copies, since the player's move lands on the board while they run.
    const engine::Board position = board;
    const int count = history_->Count();
    engine::SearchResult scratch;
    engine::MoveRecord expected;
    Think(position, FixedDepth(kPredictionDepth), true, scratch, expected);
    if (scratch.state == engine::kInterrupted || expected.IsNull() || history_->Count() != count ||
        !board.SamePosition(position)) {
        return;
    }
    // Then the engine's reply to it, under the engine's own limit.
    engine_.ponder.position = position;
    engine_.ponder.position.DoMove(expected);
    engine_.ponder.history_count = count + 1;
    engine::PositionHistory history = *history_;
    history.Add(engine_.ponder.position, expected);
    const engine::TimeControl control = time_.time_state[engine_.ponder.position.SideToMove()].control;
    engine::SearchResult result;
    engine_.ponder.searching = true;
    const engine::Move m = RunSearch(engine_.ponder.position, history, control, true, result);
    engine_.ponder.searching = false;
    engine::MoveRecord reply;
    if (m.IsNull()) {
        reply.MakeNull();
    } else {
        reply = engine::MoveRecord(engine_.ponder.position, m);
    }
    const bool stopped = result.state == engine::kInterrupted;
    if (engine_.ponder.hit) {
        engine_.ponder.hit = false;
        if (stopped && deferral_.LastCommand() != cmd::kGo) {
            Frame().SetThinking(false);
            return;
        }
        engine_.search_result = result;
        engine_.reply_from_ponder = true;
        FinishEngineTurn(reply);
        return;
    }
    if (stopped) return;
    engine_.ponder.done = true;
    engine_.ponder.reply = reply;
    engine_.ponder.result = result;
}

GameResult Chess::CheckGameEnd() {
    engine::SearchResult scratch;
    engine::MoveRecord move;
    const engine::Board position = board;
    Think(position, FixedDepth(1), true, scratch, move);
    // The game is over: the clock stops, so that nobody loses on time after it.
    if (scratch.state == engine::kEngineMated) {
        ShowStatus("Checkmate!");
        StopClock();
        return LossFor(position.SideToMove());
    }
    if (scratch.state == engine::kStalemate) {
        ShowStatus("Stalemate!");
        StopClock();
        return GameResult::kDraw;
    }
    if (!board.NotInCheck()) ShowStatus("Check!");
    return GameResult::kUndecided;
}

}  // namespace app
