#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/clock_model.h"
#include "app/document/command_deferral.h"
#include "app/document/command_ids.h"
#include "app/document/document_dialogs.h"
#include "app/document/document_views.h"
#include "app/document/engine_services.h"
#include "app/document/game_result.h"
#include "app/document/move_log.h"
#include "app/document/network_play.h"
#include "app/document/sound_queue.h"
#include "engine/board.h"
#include "engine/hint_list.h"
#include "engine/opening_book.h"
#include "engine/options.h"
#include "engine/position_history.h"
#include "engine/search.h"
#include "engine/search_result.h"
#include "engine/time_control_state.h"
#include "engine/undoable_move.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"

namespace app {

class Clock;
class GameSearchHost;

enum GameMode : int32_t {
    kAgainstEngine = 0,
    kTwoPlayers = 1,
    kNetworkGame = 2,
};

// The game document: the position, the game mode, whose turn it is, each
// side's time-control progress, the move being played and the engine's
// predicted reply. It owns the engine and handles the game's commands.
// The engine searches on the user-interface thread and dispatches messages
// while it searches, so the command table marks the commands that change
// the game: given while a search runs, they wait and run once it has
// returned.
class Chess : public plat::Document {
public:
    // Books null: "BOOKW" and "BOOKB" from the program's resources.
    explicit Chess(plat::SettingsStore& settings, std::unique_ptr<engine::OpeningBook> books = nullptr);
    ~Chess() override;
    Chess(const Chess&) = delete;
    Chess& operator=(const Chess&) = delete;

    // The command table; true when the document took the command.
    bool OnCommand(int id, int notification, plat::WindowId sender) override;
    // A command of the table given directly (by the frame, network play or
    // the clock), with its guard and its wait for a running search; false
    // for an id the table does not hold.
    bool Perform(int id);

    // ---- Game and commands
    void ResetGame();
    // Deferral: stores nothing itself; with a search of the document on the
    // stack, stops it, keeps the last command to run once the search has
    // returned and answers true.
    bool InterruptSearch();
    // The same for a command of the caller's own, recorded first.
    bool InterruptSearch(int command);
    int LastCommand() const { return deferral_.LastCommand(); }
    // "Disable in Network Game" while connected; true then.
    bool RefuseInNetGame();
    // The fading notice; returns when it has gone.
    void ShowStatus(std::string_view text);
    void ShowMoveCount();
    plat::Window* GetMainFrame();
    engine::Side GetSideToMove() const { return board.SideToMove(); }
    void SetOtherSide(engine::Side side) { other_side = side; }
    void RefreshViews();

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
    // The new-game dialog's choice (cmd::kChoiceBlack, kChoiceWhite,
    // kChoiceNetwork, kChoiceTwoPlayers): mode, side and new game as one
    // command, waiting whole.
    void OnNewGameChoice(int choice);
    void OnConnect();
    // UNDO_MOVE and REDO_MOVE: a move pair, waiting whole.
    void OnUndoMovePair();
    void OnRedoMovePair();

    // ---- Moves and the engine's turn
    // True when the move may be played on board.
    static bool IsLegalUserMove(const engine::Board& board, engine::Square from, engine::Square to);
    void OnUserMove();
    // Plays move (current_move must be it); result null for the player's and
    // the remote player's moves.
    void ApplyMove(const engine::MoveRecord& move, const engine::SearchResult* result, bool add_to_list);
    // A move received from the network opponent: applied when legal, else
    // refused (false) and nothing changes.
    bool ApplyRemoteMove(const engine::MoveRecord& move);
    void Think(const engine::Board& position, const engine::TimeControl& control, bool background,
               engine::SearchResult& result, engine::MoveRecord& out);
    // The engine's turn: first the player's turn ends, then the engine
    // searches and plays. BeginEngineTurn is true when the search on the
    // player's time already answers this position and takes the turn.
    bool BeginEngineTurn();
    void OnGo();
    void OnPonder();
    // The one-ply end check after a move without the engine: mate or
    // stalemate of the side to move, with its notice.
    GameResult CheckGameEnd();
    void OnFlagFall();
    void ResetTimeControls();
    void SetClockBudget(engine::Side side);
    void UpdateTimeControl();
    // The move sounds of a move, in order, to the sound queue.
    void Announce(const engine::MoveRecord& move, bool beep, bool speech);
    // One second of the clock: redraws it and lets a fallen flag be known.
    void TickClock();
    // The end of a game.
    void StopClock();

    // ---- Hints, take-back, forward
    void OnGiveHint();
    void OnAnotherHint();
    void OnAcceptHint();
    void GetHintMove(engine::Move& out);
    void ClearHint();
    // True when a move was taken back, false when there was none.
    bool OnTakeBack();
    // The take-back command: against the engine, the engine moves again when
    // the move taken back leaves it to move.
    void OnTakeBackCommand();
    void OnForward();

    // ---- Slots, board files, position centre
    void OnLoadBoard();
    void OnSaveBoard();
    void OnLoadGame();
    void OnSaveGame();
    // Called by the slot dialog for each confirmed caption.
    // True when the slot was written.
    bool WriteBoardSlot(int slot, const std::string& caption);
    bool WriteGameSlot(int slot, const std::string& caption);
    void LoadBoardFile();
    void SaveBoardFile() { SaveBoardFile(board); }
    void SaveBoardFile(const engine::Board& position);
    // The position slots' save dialog for position (the game's board, or
    // one set up in the position centre).
    void SavePositionToSlots(const engine::Board& position);
    void OnPositionCentre();
    // "Interrupt Connection?" when connected; true when no connection is left.
    bool MayInterruptConnection();
    plat::SettingsStore& Store() { return store_; }

    // ---- What others reach
    engine::PositionHistory& History() { return *history_; }
    const engine::PositionHistory& History() const { return *history_; }
    engine::Options& GetOptions() { return *options_; }
    ClockModel& GameClock() { return clock_model; }
    BoardView& View() { return display ? *display : null_view_; }
    FrameView& Frame() { return frame ? *frame : null_frame_; }
    SoundQueue& Sounds() { return sounds ? *sounds : null_sounds_; }
    NetworkPlay& Net() { return network ? *network : null_network_; }
    DocumentDialogs& Dialogs() { return dialogs ? *dialogs : null_dialogs_; }
    engine::SearchHost& Host();
    bool Connected() const { return network && network->Connected(); }
    bool HintShown() const { return hint_list != nullptr; }
    // The engine searches its reply to the predicted move on the player's time.
    bool Pondering() const { return ponder_.searching; }
    // The last engine reply came from that search: the player made the predicted move.
    bool ReplyFromPonder() const { return reply_from_ponder_; }
    // Posts a command to the board view's window, or the main window.
    void PostToView(int id);
    void PostToMain(int id);

    // ---- Members read or written outside the document
    std::unique_ptr<engine::HintList> hint_list;
    std::vector<std::string> players;
    std::string local_name;
    std::string opponent_name;
    GameMode game_mode = kAgainstEngine;
    engine::Board board;
    BoardView* display = nullptr;       // the board view stores itself here
    FrameView* frame = nullptr;         // set by the frame when it builds the face
    SoundQueue* sounds = nullptr;       // set by the application
    NetworkPlay* network = nullptr;     // set by network play
    DocumentDialogs* dialogs = nullptr; // set by the application
    Clock* clock = nullptr;             // the clock window, when it exists
    std::unique_ptr<engine::Search> search;
    engine::SearchResult search_result;
    engine::TimeControlState time_state[2];  // 0 Black, 1 White
    engine::Square picked_square{127};
    engine::UndoableMove current_move;
    engine::MoveRecord predicted_move;
    std::string last_san;
    bool search_running = false;
    bool local_to_move = true;
    bool book_allowed = true;
    engine::Side other_side = engine::kBlack;
    std::unique_ptr<engine::OpeningBook> book;
    ClockModel clock_model;
    MoveLog move_log;

    // Command table rows (defined with the table).
    enum class Guard;
    struct CommandEntry;

private:
    static const CommandEntry* FindCommand(int id);
    void Run(const CommandEntry& entry);
    // The search on the player's time: the engine's reply to the move it
    // expects, found while the player thinks.
    struct Ponder {
        bool searching = false;
        bool hit = false;    // the player made the expected move during the search
        bool done = false;   // the search ended on its own: reply is ready
        engine::Board position;
        int history_count = 0;
        engine::MoveRecord reply;
        engine::SearchResult result;
    };
    bool AtPonderPosition() const;
    // Steps of the engine's turn after its move is known.
    void FinishEngineTurn(const engine::MoveRecord& move);
    engine::Move RunSearch(const engine::Board& position, const engine::PositionHistory& history,
                           const engine::TimeControl& control, bool background, engine::SearchResult& result);
    bool SlotsOpenCentre() const;
    void SetSlotsOpenCentre(bool centre);
    int RunSlotDialog(const std::string& layout, const std::string& prefix, bool saving);
    void StartLoadedPosition();
    // What every new start clears: hint, moves in hand, turn, clock, result.
    void ResetPlayState();
    bool StoreSlot(const std::string& name, const std::optional<std::string>& text);
    // Records id and waits for a running search; true when it waits.
    bool Defer(int id);
    // Searches of the document on the stack; the commands that waited for
    // them are posted once the last has returned.
    void EnterSearch();
    void LeaveSearch();
    void PostWaitingCommand();
    void RunWaitingCommand();
    void OnResumeEngineTurn();
    void StartNewGame(int id);
    void ShowHintButtons(bool hint_shown);
    void ReplaceHistory();
    engine::SearchSettings Settings() const;

    plat::SettingsStore& store_;
    StoreSettings option_settings_;
    std::unique_ptr<engine::Options> options_;
    std::unique_ptr<engine::PositionHistory> history_;
    std::unique_ptr<GameSearchHost> host_;
    engine::SearchSettings search_settings_;
    bool ranking_hints_ = false;
    Ponder ponder_;
    engine::SearchResult prediction_;  // the search that found predicted_move
    bool reply_from_ponder_ = false;
    CommandDeferral deferral_;
    const engine::Board* slot_position_ = nullptr;  // what a position slot saves while its dialog runs
    NullBoardView null_view_;
    NullFrameView null_frame_;
    NullSoundQueue null_sounds_;
    NullNetworkPlay null_network_;
    NullDocumentDialogs null_dialogs_;
};

}  // namespace app
