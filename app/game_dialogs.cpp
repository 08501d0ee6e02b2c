/*
 * Opens the game's dialogs on behalf of the document, with its main frame as their parent. The
 * search limits travel as text copies, so the engine's records change only after OK; preferences
 * and skins just post a status line.
 */
#include "app/game_dialogs.h"

#include "app/chess.h"
#include "app/game_moves_dialog.h"
#include "app/search_limits_dialog.h"

namespace app {

int GameDialogs::RunPreferences(engine::Preferences& /*flags*/) {
    document_.ShowStatus("Preferences are not available yet");
    return 0;
}

bool GameDialogs::RunSkins(std::string& /*board*/, std::string& /*plain*/, std::string& /*volume*/) {
    document_.ShowStatus("Skins are not available yet");
    return false;
}

void GameDialogs::RunGameMoves() {
    CGameMovesDlg dialog(document_.GetMainFrame(), &document_.move_log);
    dialog.DoModal();
}

int GameDialogs::RunSearchLimits(engine::TimeControl& primary, engine::TimeControl& secondary) {
    TimeControlText primary_text, secondary_text;
    primary_text.FromTimeControl(primary, false);
    secondary_text.FromTimeControl(secondary, true);
    CSearchLimitsDlg dialog(document_.GetMainFrame(), document_.Frame().FaceOrigin(), &primary_text, &secondary_text);
    // Any result but IDOK counts as cancel and drops both texts, including a preset or secondary
    // limit already written into them.
    if (dialog.DoModal() != tk::IDOK) return tk::IDCANCEL;
    primary_text.ToTimeControl(primary, false);
    secondary_text.ToTimeControl(secondary, true);
    return tk::IDOK;
}

}  // namespace app
