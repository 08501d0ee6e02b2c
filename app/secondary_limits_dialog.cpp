/*
 * Edits the secondary limit on three radio pages, with the same fill and collect steps as the
 * search limits dialog. Only TakeEdits writes to the record, so leaving without SECONDARY_OK or
 * Enter keeps the old limit.
 */
#include "app/secondary_limits_dialog.h"

#include "app/search_limits_dialog.h"

namespace app {
namespace {

constexpr int kShadow = 1;

std::string PageScript(int kind) { return "SECONDARY" + std::to_string(kind + 1); }

// Kind 3 has no page here, so it opens on SECONDARY1, as a negative kind does.
int PageOf(int kind) { return kind >= 0 && kind < CSecondaryLimitsDlg::kPageCount ? kind : 0; }

}  // namespace

CSecondaryLimitsDlg::CSecondaryLimitsDlg(plat::Window* parent, tk::Point face_origin,
                                         TimeControlText* secondary)
    : CSkinDialog("SECONDARY1", face_origin, parent, false, kShadow),
      secondary_(secondary),
      page_kind_(PageOf(secondary->kind)) {
    script_name = PageScript(page_kind_);
}

bool CSecondaryLimitsDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    ShowPage(page_kind_);
    return true;
}

// Kind 1 loads SECONDARY2 and checks radio 2001. The layout is parsed before the edits are filled
// and the radio is set, since those steps act on the new page's controls.
void CSecondaryLimitsDlg::ShowPage(int kind) {
    page_kind_ = PageOf(kind);
    script_name = PageScript(page_kind_);
    ParseLayout(script_name);
    SetEditText("PLY", secondary_->first);
    SetEditText("MINUTES", secondary_->second);
    SetButtonState(kFirstRadio + page_kind_, 1);
}

void CSecondaryLimitsDlg::TakeEdits() {
    const int checked = GetCheckedButtonId();
    if (checked >= kFirstRadio && checked < kFirstRadio + kPageCount) secondary_->kind = checked - kFirstRadio;
    TakeEditText(*this, "PLY", secondary_->first);
    TakeEditText(*this, "MINUTES", secondary_->second);
}

int CSecondaryLimitsDlg::OnButton(const std::string& button_name, int command_id) {
    if (command_id >= kFirstRadio && command_id < kFirstRadio + kPageCount) {
        ShowPage(command_id - kFirstRadio);
        return 1;
    }
    if (button_name == "SECONDARY_OK") TakeEdits();
    return 0;
}

int CSecondaryLimitsDlg::OnOkHook() {
    TakeEdits();
    return 0;
}

}  // namespace app
