/*
 * Copies preference flags into check boxes when the dialog opens and back when it is confirmed.
 * The button and Enter arrive by different hooks, and both go through TakeBoxes. The flags belong
 * to the caller and must outlive the dialog.
 */
#include "app/dialogs/preferences_dialog.h"

namespace app {
namespace {

constexpr int kShadow = 1;

// Box 2007 edits flag 6 and box 2003 flag 2, so the order of kBoxIds does not matter.
size_t FlagOf(int box_id) { return static_cast<size_t>(box_id - CPreferencesDlg::kFlagBase); }

}  // namespace

CPreferencesDlg::CPreferencesDlg(tk::Point face_origin, engine::Preferences* flags, plat::Window* parent)
    : CSkinDialog("preferences", face_origin, parent, false, kShadow), flags_(flags) {}

bool CPreferencesDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    for (int id : kBoxIds) SetButtonState(id, (*flags_)[FlagOf(id)] != 0 ? 1 : 0);
    return true;
}

void CPreferencesDlg::TakeBoxes() {
    for (int id : kBoxIds) {
        const int state = GetButtonState(id);
        if (state != -1) (*flags_)[FlagOf(id)] = state;  // a box the script lacks leaves its flag
    }
}

int CPreferencesDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    if (button_name == "PREF_OK") TakeBoxes();
    return 0;
}

int CPreferencesDlg::OnOkHook() {
    TakeBoxes();
    return 0;
}

}  // namespace app
