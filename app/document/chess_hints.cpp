#include "app/document/chess.h"
#include "app/face/clock.h"

namespace app {

void Chess::ShowHintButtons(bool hint_shown) {
    Frame().ShowFaceButton(cmd::kShowHint, !hint_shown);
    Frame().ShowFaceButton(cmd::kAnotherHint, hint_shown);
    Frame().ShowFaceButton(cmd::kAcceptHint, hint_shown);
}

// A ranking counts as a search of the document: commands that change the
// game wait for it.
std::unique_ptr<engine::HintList> Chess::RankHints() {
    engine_.ranking_hints = true;
    EnterSearch();
    auto list = std::make_unique<engine::HintList>(Host(), board, *history_, engine_.book.get(), Settings());
    engine_.ranking_hints = false;
    LeaveSearch();
    return list;
}

void Chess::OnGiveHint() {
    // The ranking pumps messages: a hint command arriving meanwhile would
    // free the list being filled and take another search slot.
    if (engine_.ranking_hints) return;
    hint_list.reset();
    const uint32_t hash = board.HashCode();
    const int moves = history_->Count();
    auto list = RankHints();
    // A move made while the list was filled leaves it for the old position.
    if (board.HashCode() != hash || history_->Count() != moves) return;
    if (engine::HintMove().IsNull()) {
        ShowStatus("No Hint ...");
        return;
    }
    hint_list = std::move(list);
    View().HighlightMove(engine::HintMove());
    ShowHintButtons(true);
}

void Chess::OnAnotherHint() {
    if (engine_.ranking_hints || !hint_list) return;
    hint_list->Another();
    View().HighlightMove(engine::HintMove());
}

void Chess::OnAcceptHint() {
    if (!hint_list) return;
    const engine::Move hint = engine::HintMove();
    // Only a legal move of the local player's turn is played.
    if (!session_.local_to_move || hint.IsNull() || !IsLegalUserMove(board, hint.From(), hint.To())) {
        ClearHint();
        return;
    }
    current_move = engine::UndoableMove(board, hint);
    PostToView(cmd::kUserMove);
    ShowHintButtons(false);
}

void Chess::ClearHint() {
    hint_list.reset();
    View().ClearHighlights();
    ShowHintButtons(false);
}

void Chess::GetHintMove(engine::Move& out) {
    out = engine::Move::Null();
    if (engine_.ranking_hints) return;
    // The shown hint stays what it was: this one is only for the board view.
    const engine::Move shown = engine::HintMove();
    RankHints();
    out = engine::HintMove();
    engine::HintMove() = shown;
}

bool Chess::OnTakeBack() {
    if (TakeBackMove()) return true;
    ShowStatus("No moves to take back");
    return false;
}

bool Chess::TakeBackMove() {
    if (move_log.Current() == 0) return false;
    board.UndoMove(move_log.Entry(move_log.Current() - 1));
    move_log.StepBack();
    history_->RemoveLast();
    if (hint_list) ClearHint();
    const int current = move_log.Current();
    if (current > 0) {
        current_move = move_log.Entry(current - 1);
        last_san = move_log.Entry(current - 1).Text();
    } else {
        current_move.MakeNull();
        last_san.clear();
    }
    engine_.search_result.Clear();
    MoveLogChanged();
    RefreshViews();
    time_.clock_model.SwitchTo(board.SideToMove());
    InvalidateClock();
    switch (session_.game_mode) {
    // Against the engine the turn is the player's unless the engine's side is to move.
    case kAgainstEngine: session_.local_to_move = board.SideToMove() != session_.other_side; break;
    case kTwoPlayers: session_.local_to_move = true; break;
    default: session_.local_to_move = !session_.local_to_move; break;
    }
    ShowPlayerToMove();
    return true;
}

void Chess::OnTakeBackCommand() {
    if (OnTakeBack()) AnswerOnEnginesTurn();
}

bool Chess::OnForward() {
    if (!move_log.StepForward()) return false;
    current_move = move_log.Entry(move_log.Current() - 1);
    ApplyMove(current_move, nullptr, false);
    return true;
}

void Chess::OnForwardCommand() {
    if (OnForward()) AnswerOnEnginesTurn();
}

void Chess::AnswerOnEnginesTurn() {
    if (session_.game_mode == kAgainstEngine && !session_.local_to_move) Perform(cmd::kGo);
}

}  // namespace app
