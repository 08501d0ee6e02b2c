#pragma once
#include <string>

#include "app/dialogs/limits_page_dialog.h"

namespace app {

// The engine's search limits, one page per kind of limit ("SEARCH1" to
// "SEARCH4"), with the presets and the secondary limit one button away.
class CSearchLimitsDlg : public LimitsPageDialog {
public:
    CSearchLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* primary, TimeControlText* secondary);

    static constexpr int kPresetsId = 2010;

protected:
    int OnButton(const std::string& button_name, int command_id) override;

private:
    int RunPresets();

    tk::Point face_origin_;
    TimeControlText* secondary_;
};

}  // namespace app
