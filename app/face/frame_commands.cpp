#include "app/dialogs/exit_dialog.h"
#include "app/dialogs/new_game_dialog.h"
#include "app/document/chess.h"
#include "app/document/command_ids.h"
#include "app/face/main_frame.h"
#include "platform/ui/message_box.h"

namespace app {

namespace {

// Built beside the game.
constexpr const char* kServerProgram = "server";
constexpr const char* kHelpScript = "Help";
constexpr const char* kCreditsClipFile = "creds.avi";
constexpr const char* kRulesClipFile = "rules.avi";
constexpr const char* kFaceClipFile = "face.avi";

}  // namespace

bool DocumentCommands::Admit(int command) { return document_.Admit(command); }
void DocumentCommands::NewGameChoice(int choice) { document_.OnNewGameChoice(choice); }
void DocumentCommands::CloseConnection() { document_.Net().CloseConnection(); }

// The commands that reach the frame: the document and the board view have
// declined them (the face's buttons for game commands, with their guards,
// belong to the document's table).
bool CMainFrame::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    switch (id) {
    case cmd::kExit: OnExit(); return true;
    case cmd::kNewGameButton: OnNewGame(); return true;
    case cmd::kServer: OnStartServer(); return true;
    case cmd::kHistory: OnHistory(); return true;
    case cmd::kSoundFx: OnSoundFx(); return true;
    case cmd::kVisualFx: OnVisualFx(); return true;
    case cmd::kCredits: PlayClipOrHelp(kCreditsClipFile); return true;
    case cmd::kRulesHelp: PlayClipOrHelp(kRulesClipFile); return true;
    case cmd::kFaceClip: PlayClipOrHelp(kFaceClipFile); return true;
    case cmd::kHelp: {
        tk::CSkinDialog help(kHelpScript, origin(), this, false, 1);
        help.DoModal();
        return true;
    }
    case cmd::kNetwork:
        if (show_network_options) show_network_options(*this, origin());
        return true;
    default: return false;
    }
}

void CMainFrame::OnExit() {
    if (!commands_->Admit(cmd::kExit)) return;  // comes back once the search has unwound
    int result = CExitDialog(origin(), this).DoModal();
    if (result < 0) {
        // Without its script the dialog cannot show; the player must still be able to leave.
        result = plat::ShowMessageBox("Leave the game?", "Chess", plat::MessageBoxButtons::OkCancel) ==
                         plat::MessageBoxResult::Ok
                     ? tk::IDOK
                     : tk::IDCANCEL;
    }
    if (result != tk::IDOK) return;
    commands_->CloseConnection();
    Destroy();
}

// The dialog shows at once, even while the engine searches; the document
// defers the choice itself until the search has unwound.
void CMainFrame::OnNewGame() {
    const int choice = CNewGameDialog(origin(), this).DoModal();
    switch (choice) {
    case cmd::kChoiceBlack:
    case cmd::kChoiceWhite:
    case cmd::kChoiceNetwork:
    case cmd::kChoiceTwoPlayers: commands_->NewGameChoice(choice); break;
    default: break;
    }
}

// A second press while the server runs starts no second one, which could
// only fail to take the port.
void CMainFrame::OnStartServer() {
    if (server_.Start(kServerProgram) == plat::LaunchResult::kFileNotFound) ShowMessage("Can't find Server");
}

}  // namespace app
