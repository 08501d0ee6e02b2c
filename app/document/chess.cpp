#include "app/document/chess.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/face/clock.h"
#include "app/document/game_search_host.h"
#include "platform/random.h"
#include "platform/resources/program_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"

namespace app {

namespace {

std::unique_ptr<engine::OpeningBook> ProgramBooks() {
    // The picks draw from the program's generator, seeded once, here.
    plat::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    const plat::ResourcePack& pack = plat::ProgramResources();
    return std::make_unique<engine::OpeningBook>(
        pack.FindBytes("BOOK", plat::ResourceId("BOOKW")), pack.FindBytes("BOOK", plat::ResourceId("BOOKB")),
        ProgramRandom,
        [](std::string_view text) { plat::ShowMessageBox(text, "", plat::MessageBoxButtons::Ok); });
}

}  // namespace

Chess::Chess(plat::SettingsStore& settings, std::unique_ptr<engine::OpeningBook> books)
    : book(books ? std::move(books) : ProgramBooks()),
      store_(settings),
      option_settings_(settings),
      options_(std::make_unique<engine::Options>(option_settings_)),
      history_(std::make_unique<engine::PositionHistory>()),
      host_(std::make_unique<GameSearchHost>(clock_model, [this]() { TickClock(); })) {
    board.SetInitialPosition();
    search_settings_ = Settings();
    search = std::make_unique<engine::Search>(*host_, search_settings_);
    current_move.MakeNull();
    predicted_move.MakeNull();
    ResetTimeControls();
}

Chess::~Chess() {
    if (search_running && search) search->Stop();
    hint_list.reset();
    options_.reset();  // writes every option back to the store
    history_.reset();
    search.reset();
    Net().CloseConnection();
    if (clock) clock->AttachDocument(nullptr);
}

engine::SearchHost& Chess::Host() { return *host_; }

engine::SearchSettings Chess::Settings() const {
    return {options_->RandomizeMoves(), options_->CanResign(), ProgramRandom};
}

// ---- Command table

bool Chess::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    switch (id) {
        case cmd::kLoadBoard: OnLoadBoard(); return true;
        case cmd::kSaveBoard: OnSaveBoard(); return true;
        case cmd::kLoadGame: OnLoadGame(); return true;
        case cmd::kSaveGame: OnSaveGame(); return true;
        case cmd::kExitMenu: return true;
        case cmd::kTakeBack: OnTakeBackCommand(); return true;
        case cmd::kForward: OnForward(); return true;
        case cmd::kGiveHint:
            // The hint key is refused in a network game, as the hint button is.
            if (!RefuseInNetGame()) OnGiveHint();
            return true;
        case cmd::kRotateBoard: OnRotateBoard(); return true;
        case cmd::kShowGameMoves: OnShowGameMoves(); return true;
        case cmd::kNewGame: OnNewGame(); return true;
        case cmd::kClockResume: OnClockResume(); return true;
        case cmd::kClockReset: OnClockReset(); return true;
        case cmd::kComputerPlays: OnComputerPlays(); return true;
        case cmd::kUserMove: OnUserMove(); return true;
        case cmd::kPonder: OnPonder(); return true;
        case cmd::kFlagFall: OnFlagFall(); return true;
        case cmd::kSaveBoardFile: SaveBoardFile(); return true;
        case cmd::kPrivateMessage: Net().SendPrivateMessage(); return true;
        case cmd::kGiveUp: Net().GiveUp(); return true;
        case cmd::kRemind: Net().Remind(); return true;
        case cmd::kPositionCentre: OnPositionCentre(); return true;
        case cmd::kNewGameEngineWhite:
        case cmd::kNewGameEngineBlack:
        case cmd::kNewGameTwoPlayers: StartNewGame(id); return true;
        case cmd::kAcceptHint: OnAcceptHint(); return true;
        case cmd::kAnotherHint: OnAnotherHint(); return true;
        case cmd::kSearchLimits: OnSearchLimits(); return true;
        case cmd::kConnect: OnNewGameChoice(cmd::kChoiceNetwork); return true;
        case cmd::kGo: OnGo(); return true;
        case cmd::kUndoMove: OnUndoMovePair(); return true;
        case cmd::kRedoMove: OnRedoMovePair(); return true;
        case cmd::kChangeSide: OnChangeSide(); return true;
        case cmd::kToggle2D3D: OnToggle2D3D(); return true;
        case cmd::kPreferences: OnPreferences(); return true;
        case cmd::kPause: OnPause(); return true;
        case cmd::kSkins: OnSkins(); return true;
        case cmd::kRunWaitingCommand: RunWaitingCommand(); return true;
        case cmd::kResumeEngineTurn: OnResumeEngineTurn(); return true;
        default: return false;
    }
}

// ---- Deferral

bool Chess::Defer(int id) {
    last_command = id;
    return InterruptSearch();
}

bool Chess::InterruptSearch() {
    // Busy until every search on the stack has returned, so a second
    // deferrable command in the same handler waits too instead of running
    // inside the unwinding search. A hint ranking cannot be stopped, but
    // counts as busy all the same.
    if (searches_on_stack_ == 0) return false;
    if (search_running && search) search->Stop();
    // The command waits here rather than in the queue: a modal loop opened
    // inside the search would take it straight back and defer it again for
    // ever, ahead of every click and key meant for the dialog.
    if (std::find(waiting_commands_.begin(), waiting_commands_.end(), last_command) == waiting_commands_.end())
        waiting_commands_.push_back(last_command);
    return true;
}

void Chess::LeaveSearch() {
    if (--searches_on_stack_ == 0) PostWaitingCommand();
}

void Chess::PostWaitingCommand() {
    if (waiting_posted_ || waiting_commands_.empty()) return;
    waiting_posted_ = true;
    PostToMain(cmd::kRunWaitingCommand);
}

// One waiting command, through the main window's routing as if the player had
// just given it; once none is left, the engine's turn it stopped goes on.
void Chess::RunWaitingCommand() {
    waiting_posted_ = false;
    // Taken inside a newer search: the command waits for that one as well.
    if (searches_on_stack_ > 0 || waiting_commands_.empty()) return;
    const int id = waiting_commands_.front();
    waiting_commands_.pop_front();
    if (plat::Window* main = GetMainFrame()) {
        main->Send(plat::msg::kCommand, plat::CommandParam(id), 0);
    } else {
        OnCommand(id, 0, plat::kNoWindow);
    }
    if (!waiting_commands_.empty()) return PostWaitingCommand();
    // Posted, so that a turn the command itself gave the engine comes first.
    PostToView(cmd::kResumeEngineTurn);
}

void Chess::OnResumeEngineTurn() {
    if (searches_on_stack_ > 0 || game_mode != kAgainstEngine || local_to_move) return;
    if (board.SideToMove() != other_side || engine::IsEndOfGame(search_result.state)) return;
    OnGo();
}

void Chess::PostToView(int id) {
    plat::WindowId target = View().CommandWindow();
    if (target == plat::kNoWindow && Frame().MainWindow()) target = Frame().MainWindow()->Handle();
    if (target != plat::kNoWindow) plat::PostTo(target, plat::msg::kCommand, plat::CommandParam(id), 0);
}

void Chess::PostToMain(int id) {
    plat::WindowId target = Frame().MainWindow() ? Frame().MainWindow()->Handle() : View().CommandWindow();
    if (target != plat::kNoWindow) plat::PostTo(target, plat::msg::kCommand, plat::CommandParam(id), 0);
}

// ---- Small operations

bool Chess::RefuseInNetGame() {
    if (!Connected()) return false;
    ShowStatus("Disable in Network Game");
    return true;
}

void Chess::ShowStatus(std::string_view text) { Frame().ShowMessage(text); }

void Chess::ShowMoveCount() {
    const int current = move_log.Current();
    // No move on the board: the line must not keep one from before.
    if (current == 0) return Frame().SetInfoText("");
    char text[64];
    std::snprintf(text, sizeof text, "%i %s", current, move_log.Entry(current - 1).Image());
    Frame().SetInfoText(text);
}

plat::Window* Chess::GetMainFrame() { return Frame().MainWindow(); }

void Chess::RefreshViews() { UpdateAllViews(); }

void Chess::ReplaceHistory() { history_ = std::make_unique<engine::PositionHistory>(board); }

void Chess::ResetGame() {
    ReplaceHistory();
    move_log.Clear();
    Frame().MoveLogChanged();
    ResetTimeControls();
    ResetPlayState();
    other_side = board.Opponent();
    ShowMoveCount();
}

void Chess::ResetPlayState() {
    if (hint_list) ClearHint();
    current_move.MakeNull();
    predicted_move.MakeNull();
    last_san.clear();
    book_allowed = true;
    local_to_move = true;
    last_command = cmd::kNoCommand;
    clock_model.Reset();
    if (clock) clock->Invalidate();
    search_result.Clear();
    ponder_.done = false;
    reply_from_ponder_ = false;
}

// ---- Simple commands

void Chess::OnNewGame() {
    if (Defer(cmd::kNewGame)) return;
    board.SetInitialPosition();
    ClearHint();
    RefreshViews();
    ResetGame();
    book_allowed = true;
    clock_model.SwitchTo(engine::kWhite);
    if (clock) clock->Invalidate();
    Frame().SetPlayer(board.SideToMove(), kPlayerLocal);
}

void Chess::OnComputerPlays() {
    if (Defer(cmd::kComputerPlays)) return;
    other_side = board.SideToMove();
    local_to_move = !local_to_move;
    if (local_to_move) {
        if (options_->ThinkWhenIdle()) PostToView(cmd::kPonder);
        return;
    }
    Frame().SetPlayer(board.SideToMove(), game_mode);
    PostToView(cmd::kGo);
}

void Chess::OnChangeSide() {
    if (Defer(cmd::kChangeSide)) return;
    // The same placement with the other side to move starts a record of its
    // own: the old moves cannot be taken back from it, and its hash and
    // en-passant squares are those of the new side to move.
    board.SetSideToMove(board.Opponent());
    board.SetEpSquare(engine::kWhite, engine::Square(0));
    board.SetEpSquare(engine::kBlack, engine::Square(0));
    board.Recompute();
    if (hint_list) ClearHint();
    ReplaceHistory();
    move_log.Clear();
    Frame().MoveLogChanged();
    ShowMoveCount();
    current_move.MakeNull();
    last_san.clear();
    RefreshViews();
    clock_model.SwitchTo(board.SideToMove());
    if (clock) clock->Invalidate();
}

void Chess::OnPause() {
    // The notice says what the click does; the clock changes once it has gone.
    ShowStatus(clock_model.IsRunning() ? "Clock paused" : "Clock resumed");
    clock_model.TogglePause();
    if (clock) clock->Invalidate();
}

void Chess::OnClockResume() {
    clock_model.Resume();
    if (clock) clock->Invalidate();
}

void Chess::OnClockReset() {
    if (Defer(cmd::kClockReset)) return;
    clock_model.Reset();
    if (clock) clock->Invalidate();
}

void Chess::OnRotateBoard() {
    View().SetTurned(!View().IsTurned());
    RefreshViews();
}

void Chess::OnToggle2D3D() {
    View().Toggle2D();
    Net().ShowChat(!View().Is2D());
    RefreshViews();
}

void Chess::OnPreferences() {
    engine::Preferences flags = options_->GetPreferences();
    if (Dialogs().RunPreferences(flags) != 0) options_->SetPreferences(flags);
}

void Chess::OnSkins() {
    std::string board_module;
    std::string plain_module;
    std::string volume_module;
    if (!Dialogs().RunSkins(board_module, plain_module, volume_module)) return;
    Host().BeginWaitCursor();
    View().LoadSkins(board_module, plain_module, volume_module);
    RefreshViews();
    Host().EndWaitCursor();
}

void Chess::OnShowGameMoves() { Dialogs().RunGameMoves(); }

void Chess::OnSearchLimits() {
    if (Defer(cmd::kSearchLimits)) return;
    engine::TimeControl primary = options_->GetTimeControl(engine::kPrimaryControl);
    engine::TimeControl secondary = options_->GetTimeControl(engine::kSecondaryControl);
    constexpr int kCancelled = 2;
    if (Dialogs().RunSearchLimits(primary, secondary) == kCancelled) return;
    options_->SetTimeControl(primary, engine::kPrimaryControl);
    if (primary.type != engine::TimeControlType::Tournament) {
        secondary = primary;
        secondary.type = engine::TimeControlType::None;
    }
    options_->SetTimeControl(secondary, engine::kSecondaryControl);
    ResetTimeControls();
    // Only the engine's own turn restarts: in a network game the side not
    // to move locally is the remote player's.
    if (!local_to_move && game_mode == kAgainstEngine) OnGo();
}

// ---- Composite commands, deferred whole

void Chess::OnNewGameChoice(int choice) {
    // Another kind of game ends the network game, for both players.
    if (choice != cmd::kChoiceNetwork && !MayInterruptConnection()) return;
    switch (choice) {
        case cmd::kChoiceBlack: StartNewGame(cmd::kNewGameEngineWhite); break;
        case cmd::kChoiceWhite: StartNewGame(cmd::kNewGameEngineBlack); break;
        case cmd::kChoiceTwoPlayers: StartNewGame(cmd::kNewGameTwoPlayers); break;
        case cmd::kChoiceNetwork:
            if (Defer(cmd::kConnect)) return;
            game_mode = kNetworkGame;
            Net().Connect();
            break;
        default: break;
    }
}

void Chess::StartNewGame(int id) {
    if (Defer(id)) return;
    switch (id) {
        case cmd::kNewGameEngineWhite:
            local_to_move = true;
            game_mode = kAgainstEngine;
            View().SetTurned(true);
            OnNewGame();
            RefreshViews();
            OnComputerPlays();
            break;
        case cmd::kNewGameEngineBlack:
            game_mode = kAgainstEngine;
            View().SetTurned(false);
            OnNewGame();
            RefreshViews();
            break;
        case cmd::kNewGameTwoPlayers:
            game_mode = kTwoPlayers;
            OnNewGame();
            RefreshViews();
            break;
        default: break;
    }
}

void Chess::OnUndoMovePair() {
    if (RefuseInNetGame()) return;
    if (Defer(cmd::kUndoMove)) return;
    if (OnTakeBack() != 1) return;
    if (game_mode != kAgainstEngine) {
        OnTakeBack();
        return;
    }
    // Against the engine the player gets the move back: the engine's move
    // goes too only when it is the last one. Only when there was nothing
    // before it (the engine's opening move) does the engine move again.
    if (board.SideToMove() != other_side) return;
    if (OnTakeBack() == 0) OnGo();
}

void Chess::OnRedoMovePair() {
    if (RefuseInNetGame()) return;
    if (Defer(cmd::kRedoMove)) return;
    OnForward();
    OnForward();
}

}  // namespace app
