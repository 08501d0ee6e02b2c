/*
 * Lets the player choose the engine's limit on one of four radio pages, each laid out by its own
 * script. The dialog edits the caller's text records: ShowPage fills a page from them, and
 * TakeEdits, run by SOK or Enter, writes the typed values back. Presets and the secondary dialog
 * write to the records before that, so a caller that must honour Cancel passes copies.
 */
#include "app/search_limits_dialog.h"

#include <algorithm>

#include "app/secondary_limits_dialog.h"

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

std::string PageScript(int kind) { return "SEARCH" + std::to_string(kind + 1); }

// A stored "none" has no page of its own: it opens on the plies page.
int PageOf(int kind) { return kind >= 0 && kind < kPageCount ? kind : 0; }

}  // namespace

void TakeEditText(const tk::CSkinDialog& dialog, const char* edit_name, std::string& text) {
    std::string typed = text;  // a page without the edit leaves the text alone
    dialog.GetEditText(edit_name, typed);
    if (typed.size() < TimeControlText::kTextLimit) text = typed;
}

// page_kind_ reads the parameter, not primary_, because primary_ is declared last and is still
// unset at that point.
CSearchLimitsDlg::CSearchLimitsDlg(plat::Window* parent, tk::Point face_origin,
                                   TimeControlText* primary, TimeControlText* secondary)
    : CSkinDialog("SEARCH4", face_origin, parent, false, kShadow),
      face_origin_(face_origin),
      page_kind_(PageOf(primary->kind)),
      secondary_(secondary),
      primary_(primary) {
    script_name = PageScript(page_kind_);
}

bool CSearchLimitsDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    ShowPage(page_kind_);
    return true;
}

// For kind 2 this loads SEARCH3 and checks radio 2002. The edits are refilled from the record, so
// text typed on the page being left is not carried over.
void CSearchLimitsDlg::ShowPage(int kind) {
    page_kind_ = PageOf(kind);
    script_name = PageScript(page_kind_);
    ParseLayout(script_name);
    SetEditText("PLY", primary_->first);
    SetEditText("MINUTES", primary_->second);
    SetButtonState(kFirstRadio + page_kind_, 1);
}

// Radio 2003 gives kind 3; with no page radio checked the old kind stays.
void CSearchLimitsDlg::TakeEdits() {
    const int checked = GetCheckedButtonId();
    if (checked >= kFirstRadio && checked < kFirstRadio + kPageCount) primary_->kind = checked - kFirstRadio;
    TakeEditText(*this, "PLY", primary_->first);
    TakeEditText(*this, "MINUTES", primary_->second);
}

int CSearchLimitsDlg::RunPresets() {
    tk::CSkinDialog presets("aipresets", face_origin_, parent_window, false, kShadow);
    const int result = presets.DoModal();
    const auto preset = std::find_if(std::begin(kPresets), std::end(kPresets),
                                     [result](const Preset& p) { return p.id == result; });
    // A result outside the table leaves the record and the page as they were. Result 2002, for
    // example, sets kind 1 and "100" and opens SEARCH2; the second text is left alone.
    if (preset == std::end(kPresets)) return 1;
    primary_->kind = preset->kind;
    primary_->first = preset->first;
    ShowPage(primary_->kind);
    return 1;
}

int CSearchLimitsDlg::OnButton(const std::string& button_name, int command_id) {
    if (command_id >= kFirstRadio && command_id < kFirstRadio + kPageCount) {
        ShowPage(command_id - kFirstRadio);
        return 1;
    }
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

int CSearchLimitsDlg::OnOkHook() {
    TakeEdits();
    return 0;
}

}  // namespace app
