/*
 * Joins the document to its clock. The methods that reset, budget or stop the clock also ask for a
 * redraw, and TickClock turns a fallen flag into a command. The model has stopped itself by then,
 * so OnFlagFall only names the loser.
 */
#include <cstdio>

#include "app/document/chess.h"
#include "app/face/clock.h"

namespace app {

void Chess::ResetTimeControls() {
    time_.Reset(*options_);
    InvalidateClock();
}

void Chess::SetClockBudget(engine::Side side) {
    time_.SetClockBudget(side);
    InvalidateClock();
}

void Chess::UpdateTimeControl() {
    // Must follow DoMove: the mover is then the board's opponent, and the history already counts
    // the move.
    time_.MoveMade(board.Opponent(), board.SideToMove(), history_->Count(), *options_);
    InvalidateClock();
}

void Chess::OnFlagFall() {
    char text[64];
    std::snprintf(text, sizeof text, "%s loses on time!", engine::SideName(time_.clock_model.GetSide()));
    ShowStatus(text);
}

void Chess::StopClock() {
    time_.clock_model.Stop();
    InvalidateClock();
}

void Chess::TickClock() {
    if (!time_.clock_model.IsRunning()) return;
    const bool fell = time_.clock_model.Tick();
    if (clock) clock->ShowTime(fell ? 0 : time_.clock_model.RunningShown(), time_.clock_model.GetSide());
    if (!fell) return;
    // Sent, not posted: during a search the command waits for it.
    if (clock && clock->Alive()) {
        clock->Send(plat::msg::kCommand, plat::CommandParam(cmd::kFlagFall), 0);
    } else {
        Perform(cmd::kFlagFall);
    }
}

}  // namespace app
