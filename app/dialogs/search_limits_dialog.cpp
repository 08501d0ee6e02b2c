/*
 * Sets the primary limit in the caller's record, by hand or from a preset. A button is offered to
 * SwitchedPage() first, then may open the secondary limits, take the edits or run the presets. The
 * preset dialog's result is looked up in a table, and a match overwrites the record's kind and
 * first text before the page of that kind is shown.
 */
#include "app/dialogs/search_limits_dialog.h"

#include <algorithm>

#include "app/dialogs/secondary_limits_dialog.h"

namespace app {
namespace {

constexpr int kPageCount = 4;
constexpr int kShadow = 1;

struct Preset {
    int id;
    int kind;
    const char* first;
};
// EASY, MID, HD and the top level.
constexpr Preset kPresets[] = {{2000, 0, "1"}, {2001, 0, "3"}, {2002, 1, "100"}, {2003, 2, "100"}};

}  // namespace

CSearchLimitsDlg::CSearchLimitsDlg(plat::Window* parent, tk::Point face_origin, TimeControlText* primary,
                                   TimeControlText* secondary)
    : LimitsPageDialog("SEARCH", kPageCount, kPageCount, primary, face_origin, parent),
      face_origin_(face_origin),
      secondary_(secondary) {}

int CSearchLimitsDlg::RunPresets() {
    tk::CSkinDialog presets("aipresets", face_origin_, parent_window, false, kShadow);
    const int result = presets.DoModal();
    const auto preset =
        std::find_if(std::begin(kPresets), std::end(kPresets), [result](const Preset& p) { return p.id == result; });
    // A result of 2002 sets kind 1 and first "100"; a result outside the table leaves the record
    // and the page alone.
    if (preset == std::end(kPresets)) return 1;
    record_->kind = preset->kind;
    record_->first = preset->first;
    ShowPage(record_->kind);
    return 1;
}

int CSearchLimitsDlg::OnButton(const std::string& button_name, int command_id) {
    if (SwitchedPage(command_id)) return 1;
    if (button_name == "SECONDARY") {
        CSecondaryLimitsDlg(parent_window, face_origin_, secondary_).DoModal();
        return 1;
    }
    if (button_name == "SOK") {
        TakeEdits();
        return 0;
    }
    if (command_id == kPresetsId) return RunPresets();
    return 0;
}

}  // namespace app
