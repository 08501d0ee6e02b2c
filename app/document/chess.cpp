#include "app/document/chess.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/document/game_search_host.h"
#include "app/face/clock.h"
#include "platform/resources/program_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"

namespace app {

namespace {

std::unique_ptr<engine::OpeningBook> ProgramBooks() {
    const plat::ResourcePack& pack = plat::ProgramResources();
    return std::make_unique<engine::OpeningBook>(
        pack.FindBytes("BOOK", plat::ResourceId("BOOKW")), pack.FindBytes("BOOK", plat::ResourceId("BOOKB")),
        ProgramRandom, [](std::string_view text) { plat::ShowMessageBox(text, "", plat::MessageBoxButtons::Ok); });
}

}  // namespace

Chess::Chess(plat::SettingsStore& settings, std::unique_ptr<engine::OpeningBook> books)
    : store_(settings),
      option_settings_(settings),
      options_(std::make_unique<engine::Options>(option_settings_)),
      history_(std::make_unique<engine::PositionHistory>()),
      engine_(std::make_unique<GameSearchHost>(time_.clock_model, [this]() { TickClock(); }),
              books ? std::move(books) : ProgramBooks(), Settings()) {
    board.SetInitialPosition();
    current_move.MakeNull();
    ResetTimeControls();
}

Chess::~Chess() {
    engine_.Stop();
    hint_list.reset();
    options_.reset();  // writes every option back to the store
    history_.reset();
    Net().CloseConnection();
    if (clock) clock->AttachDocument(nullptr);
}

void Chess::DetachView(const BoardView* view) {
    if (display == view) display = nullptr;
}

void Chess::DetachFrame(const FrameView* view) {
    if (frame == view) frame = nullptr;
}

void Chess::DetachClock(const Clock* window) {
    if (clock == window) clock = nullptr;
}

void Chess::DetachNetwork(const NetworkPlay* play) {
    if (network == play) network = nullptr;
}

void Chess::InvalidateClock() {
    if (clock) clock->Invalidate();
}

engine::SearchSettings Chess::Settings() const {
    return {options_->RandomizeMoves(), options_->CanResign(), ProgramRandom};
}

// ---- Command table

// What a command asks before it runs.
enum class Chess::Guard {
    kNone,
    kNotInNetGame,   // refused with a notice while connected
    kLeavesNetGame,  // asks "Interrupt Connection?" first; refused when the player stays
};

struct Chess::CommandEntry {
    int id;
    void (*handler)(Chess&);
    // The engine's turn only: true when a search already running takes it.
    bool (*taken_by_search)(Chess&) = nullptr;
    // Waits for a running search of the document and runs once after it.
    bool waits = false;
    Guard guard = Guard::kNone;
    // Routed commands come back through the command routing after their
    // wait; the board-file load, run by the frame in the problems folder,
    // is not taken again once it has waited.
    bool routed = true;
};

// The first entry for an id wins.
const Chess::CommandEntry* Chess::FindCommand(int id) {
    using G = Guard;
    static const CommandEntry kTable[] = {
        {.id = cmd::kLoadBoard,
         .handler = [](Chess& c) { c.OnLoadBoard(); },
         .waits = true,
         .guard = G::kLeavesNetGame},
        {.id = cmd::kSaveBoard, .handler = [](Chess& c) { c.OnSaveBoard(); }, .waits = true},
        {.id = cmd::kLoadGame, .handler = [](Chess& c) { c.OnLoadGame(); }, .waits = true},
        {.id = cmd::kSaveGame, .handler = [](Chess& c) { c.OnSaveGame(); }, .waits = true},
        {.id = cmd::kExitMenu, .handler = [](Chess&) {}},
        {.id = cmd::kTakeBack, .handler = [](Chess& c) { c.OnTakeBackCommand(); }, .waits = true},
        {.id = cmd::kForward, .handler = [](Chess& c) { c.OnForwardCommand(); }, .waits = true},
        // The hint key is refused in a network game, as the hint button is.
        {.id = cmd::kGiveHint, .handler = [](Chess& c) { c.OnGiveHint(); }, .guard = G::kNotInNetGame},
        {.id = cmd::kRotateBoard, .handler = [](Chess& c) { c.OnRotateBoard(); }},
        {.id = cmd::kShowGameMoves, .handler = [](Chess& c) { c.OnShowGameMoves(); }},
        {.id = cmd::kNewGame, .handler = [](Chess& c) { c.OnNewGame(); }, .waits = true},
        {.id = cmd::kClockResume, .handler = [](Chess& c) { c.OnClockResume(); }},
        {.id = cmd::kClockReset, .handler = [](Chess& c) { c.OnClockReset(); }, .waits = true},
        {.id = cmd::kComputerPlays, .handler = [](Chess& c) { c.OnComputerPlays(); }, .waits = true},
        {.id = cmd::kUserMove, .handler = [](Chess& c) { c.OnUserMove(); }},
        {.id = cmd::kPonder, .handler = [](Chess& c) { c.OnPonder(); }, .waits = true},
        {.id = cmd::kFlagFall, .handler = [](Chess& c) { c.OnFlagFall(); }, .waits = true},
        {.id = cmd::kLoadBoardFile,
         .handler = [](Chess& c) { c.LoadBoardFile(); },
         .waits = true,
         .guard = G::kLeavesNetGame,
         .routed = false},
        {.id = cmd::kSaveBoardFile, .handler = [](Chess& c) { c.SaveBoardFile(c.board); }},
        {.id = cmd::kPrivateMessage, .handler = [](Chess& c) { c.Net().SendPrivateMessage(); }},
        {.id = cmd::kGiveUp, .handler = [](Chess& c) { c.Net().GiveUp(); }},
        {.id = cmd::kRemind, .handler = [](Chess& c) { c.Net().Remind(); }},
        {.id = cmd::kPositionCentre,
         .handler = [](Chess& c) { c.OnPositionCentre(); },
         .waits = true,
         .guard = G::kLeavesNetGame},
        {.id = cmd::kNewGameEngineWhite,
         .handler = [](Chess& c) { c.StartNewGame(cmd::kNewGameEngineWhite); },
         .waits = true,
         .guard = G::kLeavesNetGame},
        {.id = cmd::kNewGameEngineBlack,
         .handler = [](Chess& c) { c.StartNewGame(cmd::kNewGameEngineBlack); },
         .waits = true,
         .guard = G::kLeavesNetGame},
        {.id = cmd::kNewGameTwoPlayers,
         .handler = [](Chess& c) { c.StartNewGame(cmd::kNewGameTwoPlayers); },
         .waits = true,
         .guard = G::kLeavesNetGame},
        {.id = cmd::kAcceptHint, .handler = [](Chess& c) { c.OnAcceptHint(); }, .waits = true},
        {.id = cmd::kAnotherHint, .handler = [](Chess& c) { c.OnAnotherHint(); }},
        {.id = cmd::kSearchLimits, .handler = [](Chess& c) { c.OnSearchLimits(); }, .waits = true},
        {.id = cmd::kConnect, .handler = [](Chess& c) { c.OnConnect(); }, .waits = true},
        {.id = cmd::kGo,
         .handler = [](Chess& c) { c.OnGo(); },
         .taken_by_search = [](Chess& c) { return c.BeginEngineTurn(); },
         .waits = true},
        {.id = cmd::kUndoMove,
         .handler = [](Chess& c) { c.OnUndoMovePair(); },
         .waits = true,
         .guard = G::kNotInNetGame},
        {.id = cmd::kRedoMove,
         .handler = [](Chess& c) { c.OnRedoMovePair(); },
         .waits = true,
         .guard = G::kNotInNetGame},
        {.id = cmd::kChangeSide, .handler = [](Chess& c) { c.OnChangeSide(); }, .waits = true},
        {.id = cmd::kToggle2D3D, .handler = [](Chess& c) { c.OnToggle2D3D(); }},
        {.id = cmd::kPreferences, .handler = [](Chess& c) { c.OnPreferences(); }},
        {.id = cmd::kPause, .handler = [](Chess& c) { c.OnPause(); }},
        {.id = cmd::kSkins, .handler = [](Chess& c) { c.OnSkins(); }},
        // The face's buttons for document commands; the frame's exit waits
        // for a search as they do, but runs the exit dialog itself.
        {.id = cmd::kShowHint, .handler = [](Chess& c) { c.OnGiveHint(); }, .guard = G::kNotInNetGame},
        {.id = cmd::kLoadGameButton,
         .handler = [](Chess& c) { c.Perform(cmd::kLoadBoard); },
         .guard = G::kNotInNetGame},
        {.id = cmd::kSaveGameButton, .handler = [](Chess& c) { c.Perform(cmd::kSaveBoard); }},
        {.id = cmd::kRotateButton, .handler = [](Chess& c) { c.OnRotateBoard(); }},
        {.id = cmd::kProblems, .handler = [](Chess& c) { c.LoadProblemFile(); }, .guard = G::kNotInNetGame},
        {.id = cmd::kExit, .handler = nullptr, .waits = true, .routed = false},
        {.id = cmd::kRunWaitingCommand, .handler = [](Chess& c) { c.RunWaitingCommand(); }},
        {.id = cmd::kResumeEngineTurn, .handler = [](Chess& c) { c.OnResumeEngineTurn(); }},
    };
    for (const CommandEntry& entry : kTable)
        if (entry.id == id) return &entry;
    return nullptr;
}

bool Chess::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    const CommandEntry* entry = FindCommand(id);
    if (!entry || !entry->routed) return false;
    Run(*entry);
    return true;
}

bool Chess::Perform(int id) {
    const CommandEntry* entry = FindCommand(id);
    if (!entry) return false;
    Run(*entry);
    return true;
}

bool Chess::Admit(int id) {
    const CommandEntry* entry = FindCommand(id);
    return !entry || Admit(*entry);
}

bool Chess::Admit(const CommandEntry& entry) {
    switch (entry.guard) {
    case Guard::kNone: break;
    case Guard::kNotInNetGame:
        if (RefuseInNetGame()) return false;
        break;
    case Guard::kLeavesNetGame:
        if (!MayInterruptConnection()) return false;
        break;
    }
    if (entry.taken_by_search && entry.taken_by_search(*this)) return false;
    return !(entry.waits && InterruptSearch(entry.id));
}

void Chess::Run(const CommandEntry& entry) {
    if (Admit(entry) && entry.handler) entry.handler(*this);
}

// ---- Deferral

bool Chess::InterruptSearch(int command) {
    deferral_.SetLastCommand(command);
    // A hint ranking cannot be stopped, but counts as busy all the same.
    if (deferral_.SearchOnStack()) engine_.Stop();
    return deferral_.Wait();
}

void Chess::EnterSearch() { deferral_.EnterSearch(); }

void Chess::LeaveSearch() {
    deferral_.LeaveSearch();
    PostWaitingCommand();
}

void Chess::PostWaitingCommand() {
    if (deferral_.TakePostRequest()) PostToMain(cmd::kRunWaitingCommand);
}

// One waiting command, through the main window's routing as if the player had
// just given it; once none is left, the engine's turn it stopped goes on.
void Chess::RunWaitingCommand() {
    const std::optional<int> id = deferral_.TakeNext();
    if (!id) return;
    if (plat::Window* main = GetMainFrame()) {
        main->Send(plat::msg::kCommand, plat::CommandParam(*id), 0);
    } else {
        OnCommand(*id, 0, plat::kNoWindow);
    }
    deferral_.Released();
    if (deferral_.AnyWaiting()) return PostWaitingCommand();
    // Posted, so that a turn the command itself gave the engine comes first.
    PostToView(cmd::kResumeEngineTurn);
}

void Chess::OnResumeEngineTurn() {
    if (deferral_.SearchOnStack() || session_.game_mode != kAgainstEngine || session_.local_to_move) return;
    if (board.SideToMove() != session_.other_side || engine::IsEndOfGame(engine_.search_result.state)) return;
    Perform(cmd::kGo);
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

// The count line shows the log's last move, so it follows every change of it.
void Chess::MoveLogChanged() {
    Frame().MoveLogChanged();
    ShowMoveCount();
}

void Chess::ShowPlayerToMove() {
    Frame().SetPlayer(board.SideToMove(), session_.local_to_move ? kPlayerLocal : OpponentKind(session_.game_mode));
}

plat::Window* Chess::GetMainFrame() { return Frame().MainWindow(); }

void Chess::RefreshViews() { UpdateAllViews(); }

void Chess::LoadPosition(const engine::Board& position) {
    board = position;
    ResetGame();
}

void Chess::ReplaceHistory() { history_ = std::make_unique<engine::PositionHistory>(board); }

void Chess::ResetGame() {
    ReplaceHistory();
    move_log.Clear();
    MoveLogChanged();
    ResetTimeControls();
    ResetPlayState();
    session_.other_side = board.Opponent();
    ShowPlayerToMove();
}

void Chess::ResetPlayState() {
    if (hint_list) ClearHint();
    current_move.MakeNull();
    last_san.clear();
    engine_.Reset();
    session_.local_to_move = true;
    deferral_.SetLastCommand(cmd::kNoCommand);
    time_.clock_model.Reset();
    InvalidateClock();
}

// ---- Simple commands

void Chess::OnNewGame() {
    board.SetInitialPosition();
    ClearHint();
    RefreshViews();
    ResetGame();
    engine_.book_allowed = true;
    time_.clock_model.SwitchTo(engine::kWhite);
    InvalidateClock();
}

void Chess::OnComputerPlays() {
    session_.other_side = board.SideToMove();
    session_.local_to_move = !session_.local_to_move;
    ShowPlayerToMove();
    if (session_.local_to_move) {
        if (options_->ThinkWhenIdle()) PostToView(cmd::kPonder);
        return;
    }
    PostToView(cmd::kGo);
}

void Chess::OnChangeSide() {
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
    MoveLogChanged();
    current_move.MakeNull();
    last_san.clear();
    RefreshViews();
    time_.clock_model.SwitchTo(board.SideToMove());
    InvalidateClock();
    ShowPlayerToMove();
}

void Chess::OnPause() {
    // The notice says what the click does; the clock changes once it has gone.
    ShowStatus(time_.clock_model.IsRunning() ? "Clock paused" : "Clock resumed");
    time_.clock_model.TogglePause();
    InvalidateClock();
}

void Chess::OnClockResume() {
    time_.clock_model.Resume();
    InvalidateClock();
}

void Chess::OnClockReset() {
    time_.clock_model.Reset();
    InvalidateClock();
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
    if (Dialogs().RunPreferences(flags)) options_->SetPreferences(flags);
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
    if (!session_.local_to_move && session_.game_mode == kAgainstEngine) Perform(cmd::kGo);
}

// ---- Composite commands, waiting whole

void Chess::OnNewGameChoice(int choice) {
    // Another kind of game ends the network game, for both players: the
    // engine and two-player games ask first (their table entries' guard).
    switch (choice) {
    case cmd::kChoiceBlack: Perform(cmd::kNewGameEngineWhite); break;
    case cmd::kChoiceWhite: Perform(cmd::kNewGameEngineBlack); break;
    case cmd::kChoiceTwoPlayers: Perform(cmd::kNewGameTwoPlayers); break;
    case cmd::kChoiceNetwork: Perform(cmd::kConnect); break;
    default: break;
    }
}

void Chess::OnConnect() {
    session_.game_mode = kNetworkGame;
    Net().Connect();
}

void Chess::StartNewGame(int id) {
    switch (id) {
    case cmd::kNewGameEngineWhite:
        session_.local_to_move = true;
        session_.game_mode = kAgainstEngine;
        View().SetTurned(true);
        Perform(cmd::kNewGame);
        RefreshViews();
        Perform(cmd::kComputerPlays);
        break;
    case cmd::kNewGameEngineBlack:
        session_.game_mode = kAgainstEngine;
        View().SetTurned(false);
        Perform(cmd::kNewGame);
        RefreshViews();
        break;
    case cmd::kNewGameTwoPlayers:
        session_.game_mode = kTwoPlayers;
        Perform(cmd::kNewGame);
        RefreshViews();
        break;
    default: break;
    }
}

// Only a press that takes nothing back says so: the second move of the pair
// may be missing.
void Chess::OnUndoMovePair() {
    if (!OnTakeBack()) return;
    if (session_.game_mode != kAgainstEngine) {
        TakeBackMove();
        return;
    }
    // Against the engine the player gets the move back: the engine's move
    // goes too only when it is the last one. Only when there was nothing
    // before it (the engine's opening move) does the engine move again.
    if (board.SideToMove() != session_.other_side) return;
    if (!TakeBackMove()) Perform(cmd::kGo);
}

void Chess::OnRedoMovePair() {
    if (!OnForward()) return;
    OnForward();
    AnswerOnEnginesTurn();
}

}  // namespace app
