#include "app/board/highlight.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {
namespace {

// The dialog's controls in the order of the five settings; the script has
// no control for the third, so it comes back as -1.
constexpr int kSettingControls[5] = {2001, 2002, 2003, 2004, 2005};
constexpr int kDialogShadow = 1;

}  // namespace

void CHighlightLayer::ShowSettings(plat::Window* parent, tk::Point origin) {
    int* fields[5] = {&status, &allmoves, &statistic, &hint, &fade};
    tk::CSkinDialog dialog("highlight", origin, parent, false, kDialogShadow);
    for (int i = 0; i < 5; ++i)
        if (*fields[i]) dialog.PresetChecked(kSettingControls[i]);
    if (dialog.DoModal() != tk::IDOK) return;
    for (int i = 0; i < 5; ++i) *fields[i] = dialog.GetButtonState(kSettingControls[i]);
    SaveOptions();
}

}  // namespace app
