/*
 * Each method runs one modal dialog for the document and hands back its result. Preferences and
 * search limits are edited in local copies, and skin names are read from the dialog once it has
 * closed. The caller's arguments are written only after DoModal answers IDOK, so a cancelled
 * dialog needs no undo.
 */
#include "app/dialogs/game_dialogs.h"

#include "app/dialogs/game_moves_dialog.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/search_limits_dialog.h"
#include "app/dialogs/skins_dialog.h"
#include "app/document/chess.h"

namespace app {

bool GameDialogs::RunPreferences(engine::Preferences& flags) {
    engine::Preferences edited = flags;
    CPreferencesDlg dialog(document_.Frame().FaceOrigin(), &edited, document_.GetMainFrame());
    if (dialog.DoModal() != tk::IDOK) return false;
    flags = edited;
    return true;
}

bool GameDialogs::RunSkins(std::string& board, std::string& plain, std::string& volume) {
    CSkinsDlg dialog(document_.GetMainFrame(), document_.Frame().FaceOrigin(), document_.Store());
    if (dialog.DoModal() != tk::IDOK) return false;
    board = dialog.ChosenName(CSkinsDlg::kBoardPart);
    plain = dialog.ChosenName(CSkinsDlg::kPlainPart);
    volume = dialog.ChosenName(CSkinsDlg::kVolumePart);
    return true;
}

void GameDialogs::RunGameMoves() {
    CGameMovesDlg dialog(document_.GetMainFrame(), &document_.GetMoveLog());
    dialog.DoModal();
}

int GameDialogs::RunSearchLimits(engine::TimeControl& primary, engine::TimeControl& secondary) {
    TimeControlText primary_text, secondary_text;
    primary_text.FromTimeControl(primary, false);
    secondary_text.FromTimeControl(secondary, true);
    CSearchLimitsDlg dialog(document_.GetMainFrame(), document_.Frame().FaceOrigin(), &primary_text, &secondary_text);
    if (dialog.DoModal() != tk::IDOK) return tk::IDCANCEL;
    // The flag must match the one given to FromTimeControl above: false for the primary control,
    // true for the secondary. The texts are converted back only here, after the player has
    // confirmed.
    primary_text.ToTimeControl(primary, false);
    secondary_text.ToTimeControl(secondary, true);
    return tk::IDOK;
}

}  // namespace app
