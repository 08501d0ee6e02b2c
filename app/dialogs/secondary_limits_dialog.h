#pragma once
#include <string>

#include "app/dialogs/limits_page_dialog.h"

namespace app {

// The limit that follows a moves-in-time period: pages "SECONDARY1" (none),
// "SECONDARY2" (game in minutes) and "SECONDARY3" (moves in minutes).
class CSecondaryLimitsDlg : public LimitsPageDialog {
public:
    CSecondaryLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* secondary);

protected:
    int OnButton(const std::string& button_name, int command_id) override;
};

}  // namespace app
