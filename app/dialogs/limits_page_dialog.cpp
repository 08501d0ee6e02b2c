/*
 * Switches a search-limits dialog between pages by parsing another script into the same window.
 * The constructor takes the starting page from the record, and ShowPage fills the new page's edits
 * from it. Choosing a radio button changes only the page shown; TakeEdits writes the kind and the
 * texts back to the record.
 */
#include "app/dialogs/limits_page_dialog.h"

namespace app {
namespace {

constexpr int kShadow = 1;

// Texts of 20 characters or more are not taken from an edit; a page without
// the edit leaves its text alone.
void TakeEditText(const tk::CSkinDialog& dialog, const char* edit_name, std::string& text) {
    std::string typed = text;
    dialog.GetEditText(edit_name, typed);
    if (typed.size() < TimeControlText::kTextLimit) text = typed;
}

}  // namespace

// The base is built before the members, so the prefix is still whole when the base uses it and is
// moved from afterwards. PageOf reads page_count_, which must therefore stay declared before
// page_kind_.
LimitsPageDialog::LimitsPageDialog(std::string prefix, int page_count, int built_on, TimeControlText* record,
                                   tk::Point face_origin, plat::Window* parent)
    : CSkinDialog(prefix + std::to_string(built_on), face_origin, parent, false, kShadow),
      record_(record),
      prefix_(std::move(prefix)),
      page_count_(page_count),
      page_kind_(PageOf(record->kind)) {
    script_name = prefix_ + std::to_string(page_kind_ + 1);
}

bool LimitsPageDialog::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    ShowPage(page_kind_);
    return true;
}

bool LimitsPageDialog::SwitchedPage(int command_id) {
    if (command_id < kFirstRadio || command_id >= kFirstRadio + page_count_) return false;
    // With 2002 pressed the kind is 2 and the script shown is the prefix followed by 3.
    ShowPage(command_id - kFirstRadio);
    return true;
}

void LimitsPageDialog::ShowPage(int kind) {
    page_kind_ = PageOf(kind);
    script_name = prefix_ + std::to_string(page_kind_ + 1);
    ParseLayout(script_name);
    SetEditText("PLY", record_->first);
    SetEditText("MINUTES", record_->second);
    SetButtonState(kFirstRadio + page_kind_, 1);
}

void LimitsPageDialog::TakeEdits() {
    const int checked = GetCheckedButtonId();
    // With no page button checked the record keeps its kind.
    if (checked >= kFirstRadio && checked < kFirstRadio + page_count_) record_->kind = checked - kFirstRadio;
    TakeEditText(*this, "PLY", record_->first);
    TakeEditText(*this, "MINUTES", record_->second);
}

int LimitsPageDialog::OnOkHook() {
    TakeEdits();
    return 0;
}

}  // namespace app
