#pragma once
#include <string>

#include "engine/options.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// Five of the nine preferences, one check box each. The caller's flags
// change only when the player confirms, by PREF_OK or by Enter alike.
class CPreferencesDlg : public tk::CSkinDialog {
public:
    CPreferencesDlg(tk::Point face_origin, engine::Preferences* flags, plat::Window* parent);

    // A box edits the flag numbered its id minus this.
    static constexpr int kFlagBase = 2001;
    static constexpr int kBoxIds[] = {2007, 2003, 2004, 2005, 2006};

protected:
    bool OnInitDialog() override;
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;

private:
    void TakeBoxes();

    engine::Preferences* flags_;
};

}  // namespace app
