/*
 * Gives page switches the first look at a button, then calls TakeEdits() for SECONDARY_OK alone;
 * any other button returns 0 without taking the edits.
 */
#include "app/dialogs/secondary_limits_dialog.h"

namespace app {
namespace {

constexpr int kPageCount = 3;

}  // namespace

CSecondaryLimitsDlg::CSecondaryLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* secondary)
    : LimitsPageDialog("SECONDARY", kPageCount, 1, secondary, face_origin, parent) {}

int CSecondaryLimitsDlg::OnButton(const std::string& button_name, int command_id) {
    if (SwitchedPage(command_id)) return 1;
    if (button_name == "SECONDARY_OK") TakeEdits();
    return 0;
}

}  // namespace app
