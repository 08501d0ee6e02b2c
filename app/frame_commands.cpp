/*
 * Receives the face buttons' command ids and either handles them in the frame or passes them to
 * the GameCommands object. OnCommand works in two stages: commands that can do without the game
 * object come first, then a null check and the network guard stand before the rest. Leaving and
 * starting a game run a modal dialog first and act on its answer, with the calls to the game
 * object made in a fixed order.
 */
#include "app/exit_dialog.h"
#include "app/main_frame.h"
#include "app/new_game_dialog.h"
#include "platform/files/current_directory.h"
#include "platform/shell/launch.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"

namespace app {

namespace {

// The face buttons' commands that end at the frame.
enum FrameCommand {
    kExitCommand = 2000,
    kShowHintCommand = 2004,
    kHistoryCommand = 2006,
    kLoadGameCommand = 2008,
    kNewGameCommand = 2010,
    kSaveGameCommand = 2012,
    kNetworkOptionsCommand = 2014,
    kRotateBoardCommand = 2029,
    kHelpCommand = 2031,
    kCreditsClipCommand = 2044,
    kUndoMoveCommand = 2046,
    kRedoMoveCommand = 2047,
    kSoundFxCommand = 2053,
    kRulesClipCommand = 2056,
    kFaceClipCommand = 2057,
    kServerCommand = 2058,
    kVisualFxCommand = 2060,
    kProblemsCommand = 2080,
};

constexpr const char* kServerProgram = "server.exe";
constexpr const char* kProblemsFolder = "problems";
constexpr const char* kHelpScript = "Help";

// Game modes the new-game choice sets.
constexpr int kAgainstEngine = 0;
constexpr int kTwoAtOneBoard = 1;
constexpr int kNetworkMode = 2;

}  // namespace

bool CMainFrame::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    // Hints, loading, undo, redo and problems can be refused during a network game; saving and
    // turning the board are not held back.
    const bool guarded = id == kShowHintCommand || id == kLoadGameCommand || id == kUndoMoveCommand ||
                         id == kRedoMoveCommand || id == kProblemsCommand;
    switch (id) {
    case kExitCommand: OnExit(); return true;
    case kNewGameCommand: OnNewGame(); return true;
    case kServerCommand: OnStartServer(); return true;
    case kHistoryCommand: NotYetAvailable("The move history"); return true;
    case kSoundFxCommand: NotYetAvailable("Sound settings"); return true;
    case kVisualFxCommand: NotYetAvailable("Visual effects"); return true;
    case kCreditsClipCommand:
    case kRulesClipCommand:
    case kFaceClipCommand: NotYetAvailable("Clips and help"); return true;
    case kHelpCommand: {
        tk::CSkinDialog help(kHelpScript, origin(), this, false, 1);
        help.DoModal();
        return true;
    }
    case kNetworkOptionsCommand:
        // Calling an empty std::function throws, so the notice stands in until network play has
        // filled it.
        if (show_network_options)
            show_network_options(*this, origin());
        else
            NotYetAvailable("Network play");
        return true;
    default: break;
    }
    // Past this point commands_ is not null, which the take-back, forward and problems handlers
    // rely on, as they do not test it themselves.
    if (!commands_) return false;
    // A refused command still returns true: it counts as handled, and nothing else gets to act on
    // it.
    if (guarded && NetworkGuard()) return true;
    switch (id) {
    case kShowHintCommand: commands_->GiveHint(); return true;
    case kLoadGameCommand: commands_->LoadBoard(); return true;
    case kSaveGameCommand: commands_->SaveBoard(); return true;
    case kRotateBoardCommand: commands_->RotateBoard(); return true;
    case kUndoMoveCommand: OnTakeBackPair(); return true;
    case kRedoMoveCommand: OnForwardPair(); return true;
    case kProblemsCommand: OnProblemsBoardFile(); return true;
    default: return false;
    }
}

void CMainFrame::NotYetAvailable(const std::string& what) { ShowMessage(what + ": not available yet"); }

void CMainFrame::OnExit() {
    // A running search is stopped first and no dialog opens yet; the exit command is posted again
    // and enters here a second time.
    if (commands_ && commands_->InterruptSearch(kExitCommand)) return;  // comes back once the search has unwound
    int result = CExitDialog(origin(), this).DoModal();
    if (result < 0) {
        // Without its picture the dialog cannot show; the player must still be able to leave.
        result = plat::ShowMessageBox("Leave the game?", "Chess", plat::MessageBoxButtons::OkCancel) ==
                         plat::MessageBoxResult::Ok
                     ? tk::IDOK
                     : tk::IDCANCEL;
    }
    if (result != tk::IDOK) return;
    // The connection is closed while the window still exists, and Destroy comes last.
    if (commands_) commands_->CloseConnection();
    Destroy();
}

void CMainFrame::OnNewGame() {
    const int choice = CNewGameDialog(origin(), this).DoModal();
    // The dialog appears even without a game object, but its answer then has no effect.
    if (!commands_) return;
    switch (choice) {
    case CNewGameDialog::kPlayBlack:
        // The engine has White here, so it must be started by hand. Mode and board direction are
        // set before NewGame, and the views are updated before ComputerPlays so that the new
        // position is shown ahead of the engine's move.
        commands_->SetLocalToMove(true);
        commands_->SetGameMode(kAgainstEngine);
        commands_->SetBoardTurned(true);
        commands_->NewGame();
        commands_->UpdateAllViews();
        commands_->ComputerPlays();
        break;
    case CNewGameDialog::kPlayWhite:
        commands_->SetGameMode(kAgainstEngine);
        commands_->SetBoardTurned(false);
        commands_->NewGame();
        commands_->UpdateAllViews();
        break;
    case CNewGameDialog::kNetworkGame:
        // No game is started here: only the mode is set and the connection opened.
        commands_->SetGameMode(kNetworkMode);
        commands_->Connect();
        break;
    case CNewGameDialog::kTwoPlayers:
        commands_->SetGameMode(kTwoAtOneBoard);
        commands_->NewGame();
        commands_->UpdateAllViews();
        break;
    // An answer outside the four choices leaves the current game untouched.
    default: break;
    }
}

// Takes back the player's move and the reply; when only one move had been
// played (the engine's opening move), the engine moves again.
void CMainFrame::OnTakeBackPair() {
    if (!commands_->TakeBack()) return;
    // After two moves both calls succeed and the engine is not started. After a single move the
    // first call succeeds, the second returns false, and Go makes the engine move. With no moves
    // the line above has already returned.
    if (!commands_->TakeBack()) commands_->Go();
}

// The results are ignored on purpose of the pairing: with one move left to replay, the first call
// plays it and the second finds nothing to do.
void CMainFrame::OnForwardPair() {
    commands_->Forward();
    commands_->Forward();
}

void CMainFrame::OnStartServer() {
    // Only a program file that cannot be found is reported; other launch results bring up no
    // message.
    if (plat::StartProgram(kServerProgram) == plat::LaunchResult::kFileNotFound) ShowMessage("Can't find Server");
}

// The board-file dialog opened in "problems"; the current folder is restored
// exactly afterwards, whether or not the folder could be entered.
void CMainFrame::OnProblemsBoardFile() {
    // Must be a named object created before the folder changes: it remembers the folder now and
    // restores it at the end of the function, after the dialog has closed.
    plat::CurrentDirectoryGuard keep;
    plat::SetCurrentDirectory(kProblemsFolder);
    commands_->LoadBoardFile();
}

}  // namespace app
