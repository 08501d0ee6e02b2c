#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/command_deferral.h"
#include "app/document/command_ids.h"
#include "app/document/document_dialogs.h"
#include "app/document/document_views.h"
#include "app/document/engine_services.h"
#include "app/document/engine_turn.h"
#include "app/document/game_result.h"
#include "app/document/game_session.h"
#include "app/document/move_log.h"
#include "app/document/network_play.h"
#include "app/document/sound_queue.h"
#include "app/document/time_controls.h"
#include "engine/board.h"
#include "engine/hint_list.h"
#include "engine/opening_book.h"
#include "engine/options.h"
#include "engine/position_history.h"
#include "engine/search_result.h"
#include "engine/undoable_move.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"

namespace app {

class Clock;

// The game document: the position, the game mode, whose turn it is, each
// side's time-control progress, the move being played and the engine's
// predicted reply. It owns the engine and handles the game's commands.
// The engine searches on the user-interface thread and dispatches messages
// while it searches, so the command table marks the commands that change
// the game: given while a search runs, they wait and run once it has
// returned.
//
// Its state is its own; it is kept in parts with one job each: the session
// (who plays), the engine's turn, the time controls, the waiting commands.
// Views, the frame and network play reach it through the interfaces they
// attach with (BoardView, FrameView, NetworkDocument).
class Chess : public plat::Document, public NetworkDocument {
public:
    // Books null: "BOOKW" and "BOOKB" from the program's resources.
    explicit Chess(plat::SettingsStore& settings, std::unique_ptr<engine::OpeningBook> books = nullptr);
    ~Chess() override;
    Chess(const Chess&) = delete;
    Chess& operator=(const Chess&) = delete;

    // ---- Commands: every one goes through the command table, with its
    // guard and its wait for a running search.
    // The routed commands; true when the document took the command.
    bool OnCommand(int id, int notification, plat::WindowId sender) override;
    // A command given directly (by the frame, network play, the clock, a
    // dialog of the document, or the document itself); false for an id the
    // table does not hold.
    bool Perform(int id);
    // For a command the caller runs itself (the frame's exit): true when it
    // may run now; false when its guard refused it or it waits for a search
    // and comes back through the routing.
    bool Admit(int id);
    // The new-game dialog's choice (cmd::kChoiceBlack, kChoiceWhite,
    // kChoiceNetwork, kChoiceTwoPlayers): mode, side and new game as one
    // command, waiting whole.
    void OnNewGameChoice(int choice);
    void NewGame() override { Perform(cmd::kNewGame); }
    int LastCommand() const { return deferral_.LastCommand(); }

    // ---- What views and dialogs ask
    // True when the move may be played on board.
    static bool IsLegalUserMove(const engine::Board& board, engine::Square from, engine::Square to);
    // The best move for the side to move, for the board view's mark.
    void GetHintMove(engine::Move& out);
    // One second of the clock: redraws it and lets a fallen flag be known.
    void TickClock();
    void ResetTimeControls();
    // Called by the slot dialog for each confirmed caption.
    // True when the slot was written.
    bool WriteBoardSlot(int slot, const std::string& caption);
    bool WriteGameSlot(int slot, const std::string& caption);
    // The position editor's SAVE: a board of its own to a file.
    void SaveBoardFile(const engine::Board& position);
    // A set-up position starts a new game record (the board-file path
    // without the file).
    void LoadPosition(const engine::Board& position);
    plat::Window* GetMainFrame();
    plat::SettingsStore& Store() { return store_; }

    // ---- Network play
    bool ApplyRemoteMove(const engine::MoveRecord& move) override;
    // The one-ply end check after a move without the engine: mate or
    // stalemate of the side to move, with its notice.
    GameResult CheckGameEnd() override;
    // The end of a game.
    void StopClock() override;

    // ---- The views and services the document talks to. Each attaches
    // itself; detaching clears only its own link.
    void AttachView(BoardView* view) { display = view; }
    void DetachView(const BoardView* view);
    const BoardView* AttachedView() const { return display; }
    void AttachFrame(FrameView* view) { frame = view; }
    void DetachFrame(const FrameView* view);
    const FrameView* AttachedFrame() const { return frame; }
    void AttachClock(Clock* window) { clock = window; }
    void DetachClock(const Clock* window);
    const Clock* AttachedClock() const { return clock; }
    void SetSounds(SoundQueue* queue) { sounds = queue; }
    void SetDialogs(DocumentDialogs* runner) { dialogs = runner; }
    void SetNetwork(NetworkPlay* play) override { network = play; }
    void DetachNetwork(const NetworkPlay* play) override;

    engine::PositionHistory& History() { return *history_; }
    const engine::PositionHistory& History() const { return *history_; }
    engine::Options& GetOptions() { return *options_; }
    ClockModel& GameClock() { return time_.clock_model; }
    const ClockModel& GameClock() const { return time_.clock_model; }
    BoardView& View() override { return display ? *display : null_view_; }
    FrameView& Frame() override { return frame ? *frame : null_frame_; }
    NetworkPlay& Net() { return network ? *network : null_network_; }

    // ---- The game as others read it
    const engine::Board& GetBoard() const override { return board; }
    const MoveLog& GetMoveLog() const { return move_log; }
    const engine::UndoableMove& CurrentMove() const { return current_move; }
    // The board view hands over the player's move with it before posting
    // the user-move command.
    void SetCurrentMove(const engine::UndoableMove& move) { current_move = move; }
    engine::Square PickedSquare() const { return picked_square; }
    void SetPickedSquare(engine::Square square) { picked_square = square; }
    const std::string& LastSan() const { return last_san; }
    const engine::TimeControlState& TimeState(engine::Side side) const { return time_.time_state[side]; }
    const engine::HintList* Hints() const { return hint_list.get(); }
    bool HintShown() const { return hint_list != nullptr; }

    // The engine's turn.
    bool SearchRunning() const { return engine_.search_running; }
    const engine::SearchResult& GetSearchResult() const { return engine_.search_result; }
    const engine::MoveRecord& PredictedMove() const { return engine_.predicted_move; }
    // False once a loaded board file left the book's positions.
    bool BookAllowed() const { return engine_.book_allowed; }
    // The engine searches its reply to the predicted move on the player's time.
    bool Pondering() const { return engine_.ponder.searching; }
    // The last engine reply came from that search: the player made the predicted move.
    bool ReplyFromPonder() const { return engine_.reply_from_ponder; }

    // The session.
    GameMode GetGameMode() const override { return session_.game_mode; }
    void SetGameMode(GameMode mode) override { session_.game_mode = mode; }
    bool LocalToMove() const override { return session_.local_to_move; }
    void SetLocalToMove(bool local) override { session_.local_to_move = local; }
    engine::Side GetOtherSide() const { return session_.other_side; }
    void SetOtherSide(engine::Side side) override { session_.other_side = side; }
    const std::string& LocalName() const override { return session_.local_name; }
    void SetLocalName(std::string name) override { session_.local_name = std::move(name); }
    const std::string& OpponentName() const override { return session_.opponent_name; }
    void SetOpponentName(std::string name) override { session_.opponent_name = std::move(name); }
    const std::vector<std::string>& Players() const override { return session_.players; }
    void SetPlayers(std::vector<std::string> players) override { session_.players = std::move(players); }

private:
    // Command table rows (defined with the table).
    enum class Guard;
    struct CommandEntry;
    static const CommandEntry* FindCommand(int id);
    bool Admit(const CommandEntry& entry);
    void Run(const CommandEntry& entry);
    // Deferral: records command as the last one given; with a search of the
    // document on the stack, stops it, keeps the command to run once the
    // search has returned and answers true.
    bool InterruptSearch(int command);
    // "Disable in Network Game" while connected; true then.
    bool RefuseInNetGame();
    // "Interrupt Connection?" when connected; true when no connection is left.
    bool MayInterruptConnection();
    bool Connected() const { return network && network->Connected(); }

    // ---- The handlers of the table
    void OnNewGame();
    void OnComputerPlays();
    void OnChangeSide();
    void OnPause();
    void OnClockResume();
    void OnClockReset();
    void OnRotateBoard();
    void OnToggle2D3D();
    void OnPreferences();
    void OnSkins();
    void OnShowGameMoves();
    void OnSearchLimits();
    void OnConnect();
    void StartNewGame(int id);
    // UNDO_MOVE and REDO_MOVE: a move pair, waiting whole.
    void OnUndoMovePair();
    void OnRedoMovePair();
    void OnUserMove();
    void OnGo();
    void OnPonder();
    void OnFlagFall();
    void OnGiveHint();
    void OnAnotherHint();
    void OnAcceptHint();
    // True when a move was taken back, false (with its notice) when there was none.
    bool OnTakeBack();
    // The take-back command: against the engine, the engine moves again when
    // the move taken back leaves it to move.
    void OnTakeBackCommand();
    // True when a move was brought forward.
    bool OnForward();
    // The forward command: against the engine, the engine answers a move
    // brought forward onto its turn.
    void OnForwardCommand();
    void OnLoadBoard();
    void OnSaveBoard();
    void OnLoadGame();
    void OnSaveGame();
    void LoadBoardFile();
    // The board-file dialog in the "problems" folder.
    void LoadProblemFile();
    void OnPositionCentre();
    void OnResumeEngineTurn();
    void RunWaitingCommand();

    // ---- Game and moves
    void ResetGame();
    // The fading notice; returns when it has gone.
    void ShowStatus(std::string_view text);
    void RefreshViews();
    // Plays move (current_move must be it); result null for the player's and
    // the remote player's moves.
    void ApplyMove(const engine::MoveRecord& move, const engine::SearchResult* result, bool add_to_list);
    void Think(const engine::Board& position, const engine::TimeControl& control, bool background,
               engine::SearchResult& result, engine::MoveRecord& out);
    // The engine's turn: first the player's turn ends, then the engine
    // searches and plays. BeginEngineTurn is true when the search on the
    // player's time already answers this position and takes the turn.
    bool BeginEngineTurn();
    void SetClockBudget(engine::Side side);
    void UpdateTimeControl();
    // The move sounds of a move, in order, to the sound queue.
    void Announce(const engine::MoveRecord& move, bool beep, bool speech);
    void ClearHint();
    // The position slots' save dialog for position (the game's board, or
    // one set up in the position centre).
    void SavePositionToSlots(const engine::Board& position);
    SoundQueue& Sounds() { return sounds ? *sounds : null_sounds_; }
    DocumentDialogs& Dialogs() { return dialogs ? *dialogs : null_dialogs_; }
    engine::SearchHost& Host() { return engine_.Host(); }
    // Posts a command to the board view's window, or the main window.
    void PostToView(int id);
    void PostToMain(int id);

    bool AtPonderPosition() const;
    // Steps of the engine's turn after its move is known.
    void FinishEngineTurn(const engine::MoveRecord& move);
    engine::Move RunSearch(const engine::Board& position, const engine::PositionHistory& history,
                           const engine::TimeControl& control, bool background, engine::SearchResult& result);
    bool SlotsOpenCentre() const;
    void SetSlotsOpenCentre(bool centre);
    int RunSlotDialog(const std::string& layout, const std::string& prefix, bool saving);
    void StartLoadedPosition();
    void OpenPositionCentre();
    // What every new start clears: hint, moves in hand, turn, clock, result.
    void ResetPlayState();
    bool StoreSlot(const std::string& name, const std::optional<std::string>& text);
    // Searches of the document on the stack; the commands that waited for
    // them are posted once the last has returned.
    void EnterSearch();
    void LeaveSearch();
    void PostWaitingCommand();
    // Against the engine, a move taken back or brought forward that leaves
    // the engine to move is answered, as the player's own move is.
    void AnswerOnEnginesTurn();
    void ShowHintButtons(bool hint_shown);
    // OnTakeBack without its notice: false when there was no move.
    bool TakeBackMove();
    // Ranks the moves of the position on the board; the best becomes the
    // engine's hint move.
    std::unique_ptr<engine::HintList> RankHints();
    void ReplaceHistory();
    // The move list and the move-count line, after any change of the log.
    void MoveLogChanged();
    // The count line: the number and text of the log's last move.
    void ShowMoveCount();
    // The player indicator: the side to move and who plays it. Shown
    // wherever the turn changes, before any notice: a move that arrives
    // while one shows sets it again.
    void ShowPlayerToMove();
    void InvalidateClock();
    engine::SearchSettings Settings() const;

    plat::SettingsStore& store_;
    StoreSettings option_settings_;
    std::unique_ptr<engine::Options> options_;
    std::unique_ptr<engine::PositionHistory> history_;

    // The game on the board.
    engine::Board board;
    MoveLog move_log;
    engine::UndoableMove current_move;
    std::string last_san;
    engine::Square picked_square{127};
    std::unique_ptr<engine::HintList> hint_list;
    const engine::Board* slot_position_ = nullptr;  // what a position slot saves while its dialog runs

    GameSession session_;
    TimeControls time_;
    EngineTurn engine_;
    CommandDeferral deferral_;

    // What the document talks to; the stand-ins until they attach.
    BoardView* display = nullptr;
    FrameView* frame = nullptr;
    SoundQueue* sounds = nullptr;
    NetworkPlay* network = nullptr;
    DocumentDialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    NullBoardView null_view_;
    NullFrameView null_frame_;
    NullSoundQueue null_sounds_;
    NullNetworkPlay null_network_;
    NullDocumentDialogs null_dialogs_;
};

}  // namespace app
