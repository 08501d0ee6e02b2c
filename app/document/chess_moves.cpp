#include <cstdio>
#include <memory>
#include <string>

#include "app/document/chess.h"
#include "app/face/clock.h"
#include "app/document/game_search_host.h"
#include "app/dialogs/promotion_dialog.h"
#include "engine/legal_moves.h"
#include "engine/san.h"
#include "platform/ui/loops.h"

namespace app {

namespace {

// Sound ids of the move sounds.
constexpr int kSoundWhiteMoved = 997;
constexpr int kSoundBlackMoved = 998;
constexpr int kSoundCapture = 999;
constexpr int kSoundFromSquare = 1000;
constexpr int kSoundToSquare = 1100;
constexpr int kSoundPiece = 1500;

constexpr int kShowCompMoveMs = 1000;
// The player's expected move comes from a short search; the reply to it
// gets the engine's full limit.
constexpr int kPredictionDepth = 3;
constexpr int kSecondsPerMinute = 60;

engine::TimeControl FixedDepth(int plies) {
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, plies, 0);
    return control;
}

}  // namespace

bool Chess::IsLegalUserMove(const engine::Board& position, engine::Square from, engine::Square to) {
    if (!from.IsValid() || !to.IsValid() || position.PieceAt(from).IsEmpty()) return false;
    // The generated move carries its promotion (a queen for the test), so the
    // trial never places a piece of no type.
    engine::MoveList moves;
    const int n = engine::MoveGen(position).Generate(moves);
    for (int i = 0; i < n; ++i) {
        if (moves[i].From() == from && moves[i].To() == to) return engine::KeepsKingSafe(position, moves[i]);
    }
    return false;
}

void Chess::OnUserMove() {
    ClearHint();
    const engine::Square from = current_move.From();
    const engine::Square to = current_move.To();
    // The drop was legal when it was posted; a move queued before it may
    // have changed the board since.
    if (!IsLegalUserMove(board, from, to)) return;
    const engine::Side mover = board.SideToMove();
    int promotion = engine::kNoPromotion;
    if (board.PieceAt(from).Type() == engine::kPawn && to.RelativeRank(mover) == 8) {
        promotion = AskPromotionPiece(mover, Frame().MainWindow(), Frame().FaceOrigin());
    }
    const engine::MoveRecord record(board, from, to, promotion);
    current_move = engine::UndoableMove(board, from, to, promotion);
    ApplyMove(record, nullptr, true);
    Announce(record, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
    switch (game_mode) {
        case kAgainstEngine: PostToView(cmd::kGo); break;
        case kTwoPlayers:
            CheckGameEnd();
            local_to_move = true;
            break;
        case kNetworkGame:
            if (!Connected()) break;
            Net().SendMove(record);
            local_to_move = false;
            Frame().SetThinking(true);
            if (const GameResult result = CheckGameEnd(); result != GameResult::kUndecided) Net().GameOver(result);
            break;
    }
    Frame().SetPlayer(board.SideToMove(), game_mode);
    ShowMoveCount();
}

bool Chess::ApplyRemoteMove(const engine::MoveRecord& move) {
    const engine::Move legal = engine::MatchLegalMove(board, move);
    if (legal.IsNull()) return false;
    const engine::MoveRecord record(board, legal);
    current_move = engine::UndoableMove(board, legal);
    ApplyMove(record, nullptr, true);
    Announce(record, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
    return true;
}

void Chess::ApplyMove(const engine::MoveRecord& move, const engine::SearchResult* result, bool add_to_list) {
    if (result) View().ShowSearchStatus(*result);
    const bool played = !move.IsNull();
    if (played) {
        char san[engine::kSanSize];
        engine::MoveToSan(board, move, san);
        last_san = san;
        if (add_to_list) move_log.Add(current_move, last_san);
        board.DoMove(move);
        history_->Add(board, move);
        // A hint belongs to the position it was given for.
        if (hint_list) ClearHint();
        Frame().MoveLogChanged();
        RefreshViews();
        View().RedrawNow();
        local_to_move = game_mode == kTwoPlayers ? true : !local_to_move;
    }
    if (result && engine::IsEndOfGame(result->state)) {
        switch (result->state) {
            case engine::kEngineMated:
            case engine::kEngineMates: ShowStatus("Checkmate!"); break;
            case engine::kStalemate: ShowStatus("Stalemate!"); break;
            case engine::kDraw: ShowStatus("Draw!"); break;
            case engine::kEngineResigns: {
                // The engine's side: it has just moved, or it is to move.
                const engine::Side engine_side = played ? board.Opponent() : board.SideToMove();
                char text[64];
                std::snprintf(text, sizeof text, "%s resigns!", engine::SideName(engine_side));
                ShowStatus(text);
                break;
            }
            default: break;
        }
        StopClock();
        return;
    }
    // Only a move played advances the time control: a null move would charge
    // the last stint twice.
    if (!played) return;
    UpdateTimeControl();
    if (result && !board.NotInCheck()) ShowStatus("Check!");
}

engine::Move Chess::RunSearch(const engine::Board& position, const engine::PositionHistory& history,
                             const engine::TimeControl& control, bool background, engine::SearchResult& result) {
    // Preferences changed since the engine was made take effect with its
    // next search; an engine still searching further out is left alone.
    const engine::SearchSettings settings = Settings();
    if ((settings.randomize != search_settings_.randomize || settings.can_resign != search_settings_.can_resign) &&
        engine::Search::RunningSearches() == 0) {
        search = std::make_unique<engine::Search>(*host_, settings);
        search_settings_ = settings;
    }
    const bool was_running = search_running;
    search_running = true;
    EnterSearch();
    // The search's own timer ticks the clock meanwhile.
    if (clock) clock->StopTicking();
    const bool reuse = !local_to_move && options_->ThinkWhenIdle();
    // The search continues the line that found predicted_move when the
    // player has played that move; it reads the line from its result.
    if (reuse) result = prediction_;
    const engine::Move m = search->FindBestMove(position, history, control, background, result, predicted_move, reuse);
    if (clock) clock->StartTicking();
    search_running = was_running;
    LeaveSearch();
    return m;
}

void Chess::Think(const engine::Board& position, const engine::TimeControl& control, bool background,
                  engine::SearchResult& result, engine::MoveRecord& out) {
    engine::Move m;
    if (options_->UseBook() && book_allowed && book) m = book->BookMove(position);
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
        predicted_move = out;
        prediction_ = result;
    } else if (m.IsNull()) {
        current_move.MakeNull();
    } else {
        current_move = engine::UndoableMove(position, m);
    }
}

bool Chess::AtPonderPosition() const {
    return history_->Count() == ponder_.history_count && board.SamePosition(ponder_.position);
}

bool Chess::BeginEngineTurn() {
    local_to_move = false;
    // The player made the move the engine is already answering: that search
    // goes on and its move is played when it ends.
    if (!ponder_.searching || !AtPonderPosition()) return false;
    ponder_.hit = true;
    deferral_.SetLastCommand(cmd::kGo);
    Frame().SetThinking(true);
    return true;
}

void Chess::OnGo() {
    local_to_move = false;
    // Called directly by other commands too: a search this turn's own finds
    // stopped without another command still plays its move.
    deferral_.SetLastCommand(cmd::kGo);
    Frame().SetThinking(true);
    if (ponder_.done && AtPonderPosition()) {
        ponder_.done = false;
        search_result = ponder_.result;
        reply_from_ponder_ = true;
        FinishEngineTurn(ponder_.reply);
        return;
    }
    ponder_.done = false;
    reply_from_ponder_ = false;
    engine::MoveRecord move;
    const engine::Board position = board;
    Think(position, time_state[board.SideToMove()].control, false, search_result, move);
    if (search_result.state == engine::kInterrupted && deferral_.LastCommand() != cmd::kGo) {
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
    ApplyMove(move, &search_result, true);
    if (played) {
        // A null move has no squares to speak of and no reply to hint at.
        Announce(move, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
        View().ShowHint();
        if (local_to_move && options_->ThinkWhenIdle()) PostToView(cmd::kPonder);
        Frame().SetPlayer(board.SideToMove(), kPlayerLocal);
        ShowMoveCount();
    }
    Frame().SetThinking(false);
}

void Chess::OnPonder() {
    if (!options_->ThinkWhenIdle()) return;
    ponder_ = Ponder{};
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
    ponder_.position = position;
    ponder_.position.DoMove(expected);
    ponder_.history_count = count + 1;
    engine::PositionHistory history = *history_;
    history.Add(ponder_.position, expected);
    const engine::TimeControl control = time_state[ponder_.position.SideToMove()].control;
    engine::SearchResult result;
    ponder_.searching = true;
    const engine::Move m = RunSearch(ponder_.position, history, control, true, result);
    ponder_.searching = false;
    engine::MoveRecord reply;
    if (m.IsNull()) {
        reply.MakeNull();
    } else {
        reply = engine::MoveRecord(ponder_.position, m);
    }
    const bool stopped = result.state == engine::kInterrupted;
    if (ponder_.hit) {
        ponder_.hit = false;
        if (stopped && deferral_.LastCommand() != cmd::kGo) {
            Frame().SetThinking(false);
            return;
        }
        search_result = result;
        reply_from_ponder_ = true;
        FinishEngineTurn(reply);
        return;
    }
    if (stopped) return;
    ponder_.done = true;
    ponder_.reply = reply;
    ponder_.result = result;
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

void Chess::OnFlagFall() {
    char text[64];
    std::snprintf(text, sizeof text, "%s loses on time!", engine::SideName(clock_model.GetSide()));
    ShowStatus(text);
}

void Chess::StopClock() {
    clock_model.Stop();
    if (clock) clock->Invalidate();
}

void Chess::TickClock() {
    if (!clock_model.IsRunning()) return;
    const bool fell = clock_model.Tick();
    if (clock) clock->ShowTime(fell ? 0 : clock_model.RunningShown(), clock_model.GetSide());
    if (!fell) return;
    // Sent, not posted: during a search the command waits for it.
    if (clock && clock->Alive()) {
        clock->Send(plat::msg::kCommand, plat::CommandParam(cmd::kFlagFall), 0);
    } else {
        Perform(cmd::kFlagFall);
    }
}

void Chess::ResetTimeControls() {
    for (engine::TimeControlState& state : time_state) {
        state = engine::TimeControlState{};
        state.control = options_->GetTimeControl(engine::kPrimaryControl);
    }
    SetClockBudget(engine::kWhite);
    SetClockBudget(engine::kBlack);
}

void Chess::SetClockBudget(engine::Side side) {
    const engine::TimeControlState& state = time_state[side];
    switch (state.control.type) {
        case engine::TimeControlType::Ply:
        case engine::TimeControlType::Time: clock_model.SetCountUp(side); break;
        case engine::TimeControlType::Game:
        case engine::TimeControlType::Tournament:
            clock_model.SetLimit(int64_t{state.control.minutes} * kSecondsPerMinute + state.carried_seconds, side);
            break;
        case engine::TimeControlType::None: break;
    }
    if (clock) clock->Invalidate();
}

void Chess::UpdateTimeControl() {
    if (clock_model.HasFired()) return;
    const engine::Side mover = board.Opponent();
    engine::TimeControlState& st = time_state[mover];
    if (st.control.type == engine::TimeControlType::Tournament) {
        const int count = history_->Count();
        const int n = (count - 1) / 2 - st.start_move + 1;
        if (n == st.control.value) {
            st.carried_seconds = static_cast<int32_t>(clock_model.GetLimit(mover) - clock_model.GetUsed(mover));
            const int period = st.period + 1;
            if (period < 2 && options_->GetTimeControl(period).type != engine::TimeControlType::None) {
                st.control = options_->GetTimeControl(period);
            }
            st.start_move = (count - 1) / 2 + 1;
            st.period = period;
            SetClockBudget(mover);
        }
    }
    clock_model.SwitchTo(board.SideToMove());
    if (clock) clock->Invalidate();
}

void Chess::Announce(const engine::MoveRecord& move, bool beep, bool speech) {
    if (move.IsNull()) return;
    const engine::Piece moving = move.MovingPiece();
    if (beep) Sounds().PostSound(moving.Side() == engine::kWhite ? kSoundWhiteMoved : kSoundBlackMoved);
    if (!speech) return;
    Sounds().PostSound(kSoundPiece + moving.Type());
    Sounds().PostSound(kSoundFromSquare + move.From().StandardIndex());
    const engine::Piece captured = move.CapturedPiece();
    if (!captured.IsEmpty() && !captured.IsInvalid()) {
        Sounds().PostSound(kSoundCapture);
        Sounds().PostSound(kSoundPiece + captured.Code());
    }
    Sounds().PostSound(kSoundToSquare + move.To().StandardIndex());
}

}  // namespace app
