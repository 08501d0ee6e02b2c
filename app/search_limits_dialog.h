#pragma once
#include <string>

#include "app/time_control_text.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The engine's search limits, one page per kind of limit ("SEARCH1" to
// "SEARCH4"), with the presets and the secondary limit one button away. The
// texts belong to the caller; they change only when the player confirms.
class CSearchLimitsDlg : public tk::CSkinDialog {
public:
    CSearchLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* primary,
                     TimeControlText* secondary);

    static constexpr int kFirstRadio = 2000;
    static constexpr int kPresetsId = 2010;

protected:
    bool OnInitDialog() override;
    int OnButton(const std::string& button_name, int command_id) override;
    // Enter confirms exactly as SOK does.
    int OnOkHook() override;

private:
    void ShowPage(int kind);
    void TakeEdits();
    int RunPresets();

    tk::Point face_origin_;
    int page_kind_ = 0;
    TimeControlText* secondary_;
    TimeControlText* primary_;
};

// Copies an edit's text into `text` unless it is too long for the record.
void TakeEditText(const tk::CSkinDialog& dialog, const char* edit_name, std::string& text);

}  // namespace app
