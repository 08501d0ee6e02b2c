#pragma once
#include <string>

#include "app/document/time_control_text.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// A search-limit dialog that shows one page per kind of limit: page k is the
// script "<prefix><k + 1>", its radio button 2000 + k, its edits PLY and
// MINUTES holding the record's texts. The record belongs to the caller and
// changes only when the player confirms.
class LimitsPageDialog : public tk::CSkinDialog {
public:
    static constexpr int kFirstRadio = 2000;

protected:
    // Built from the page `built_on` (every page shares its face), then
    // shown on the record's page.
    LimitsPageDialog(std::string prefix, int page_count, int built_on, TimeControlText* record, tk::Point face_origin,
                     plat::Window* parent);

    bool OnInitDialog() override;
    // Enter confirms exactly as the OK button does.
    int OnOkHook() override;

    // True for one of this dialog's radio buttons, whose page is then shown.
    bool SwitchedPage(int command_id);
    void ShowPage(int kind);
    // The checked page's kind and the edits' texts into the record.
    void TakeEdits();

    TimeControlText* record_;

private:
    int PageOf(int kind) const { return kind >= 0 && kind < page_count_ ? kind : 0; }

    std::string prefix_;
    int page_count_;
    int page_kind_;
};

}  // namespace app
