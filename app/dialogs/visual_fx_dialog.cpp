/*
 * Loads each effect's setting into its box and writes the boxes back on PREF_OK or Enter. Both
 * directions walk kEffects, so an entry added there is loaded and stored without further code
 * here.
 */
#include "app/dialogs/visual_fx_dialog.h"

namespace app {
namespace {

constexpr int kShadow = 1;

}  // namespace

CVisualFxDlg::CVisualFxDlg(tk::Point face_origin, plat::Window* parent, plat::SettingsStore& settings)
    : CSkinDialog("visualfx", face_origin, parent, false, kShadow), settings_(settings) {}

bool CVisualFxDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // An effect with no stored value reads as kDefault, so its box starts checked.
    for (const Effect& effect : kEffects)
        SetButtonState(effect.box_id, settings_.ReadInt(effect.setting, kDefault) != 0 ? 1 : 0);
    return true;
}

void CVisualFxDlg::StoreBoxes() {
    for (const Effect& effect : kEffects) {
        const int state = GetButtonState(effect.box_id);
        if (state != -1) settings_.WriteInt(effect.setting, state);  // a box the script lacks keeps its value
    }
}

int CVisualFxDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    if (button_name == "PREF_OK") StoreBoxes();
    return 0;
}

int CVisualFxDlg::OnOkHook() {
    StoreBoxes();
    return 0;
}

}  // namespace app
