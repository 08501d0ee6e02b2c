#pragma once
#include <string>

#include "app/time_control_text.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The limit that follows a moves-in-time period: pages "SECONDARY1" (none),
// "SECONDARY2" (game in minutes) and "SECONDARY3" (moves in minutes).
class CSecondaryLimitsDlg : public tk::CSkinDialog {
public:
    CSecondaryLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* secondary);

    static constexpr int kFirstRadio = 2000;
    static constexpr int kPageCount = 3;

protected:
    bool OnInitDialog() override;
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;

private:
    void ShowPage(int kind);
    void TakeEdits();

    TimeControlText* secondary_;
    int page_kind_ = 0;
};

}  // namespace app
