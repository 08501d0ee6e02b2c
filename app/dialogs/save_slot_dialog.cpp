/*
 * Offers a row of numbered slots for loading or saving a game or a board, with one edit for each
 * slot's caption. Enter in an edit, a command with an edit's id and Enter caught by the dialog all
 * lead to OnEditEnter. The script's name decides what happens there: a saving dialog writes the
 * slot and stays open, while any other ends with the edit's id as its result.
 */
#include "app/dialogs/save_slot_dialog.h"

#include "app/document/chess.h"
#include "app/document/slot_text.h"
#include "platform/settings_store.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "toolkit/controls/skin_edit.h"

namespace app {
namespace {

constexpr int kShadow = 1;
constexpr int64_t kSavedNoticeMs = 1000;

}  // namespace

std::string SlotName(const std::string& prefix, int slot) { return prefix + std::to_string(slot); }

CSaveSlotDlg::CSaveSlotDlg(const std::string& layout, tk::Point face_origin, plat::Window* parent,
                           std::string prefix_name, Chess* doc, plat::SettingsStore& store)
    : CSkinDialog(layout, face_origin, parent, false, kShadow),
      document(doc),
      prefix(std::move(prefix_name)),
      store_(store) {}

bool CSaveSlotDlg::Saving() const { return script_name == "save" || script_name == "saveboard"; }

void CSaveSlotDlg::ShowSavedNotice(bool show) {
    for (tk::CImgView* view : image_views) {
        view->Show(show);
        // The wait that follows dispatches no messages, so the notice must be painted now or it
        // would not appear in time.
        if (show) view->UpdateNow();
    }
}

bool CSaveSlotDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<uint8_t> bytes = store_.ReadBinary(SlotName(prefix, slot));
        // Slots count from 0 and edits from 1, so slot 0 fills EDIT1. A slot with nothing stored
        // leaves its edit as the script made it.
        if (!bytes.empty()) SetEditText("EDIT" + std::to_string(slot + 1), SlotCaption(bytes));
    }
    if (Saving()) ShowSavedNotice(false);
    return true;
}

void CSaveSlotDlg::OnEditEnter(int id) {
    if (id < kFirstEdit || id > kLastEdit) return;
    GetEditText("EDIT" + std::to_string(id - kFirstEdit + 1), caption);
    // The caller can recover the slot from this result by subtracting kFirstEdit.
    if (!Saving()) return EndDialog(id);
    if (!document) return;
    const int slot = id - kFirstEdit;
    const bool saved =
        script_name == "save" ? document->WriteGameSlot(slot, caption) : document->WriteBoardSlot(slot, caption);
    // A failed write has said so itself; the saved notice is for a slot written.
    if (!saved) return;
    ShowSavedNotice(true);
    plat::WaitWithoutDispatch(kSavedNoticeMs);
    ShowSavedNotice(false);
}

intptr_t CSaveSlotDlg::OnMessage(const plat::Message& message) {
    // An edit reports Enter with this message and carries its own control id in wparam.
    if (message.code != tk::WM_EDIT_DONE) return CSkinDialog::OnMessage(message);
    OnEditEnter(static_cast<int>(message.wparam));
    return 0;
}

int CSaveSlotDlg::OnButton(const std::string& /*button_name*/, int command_id) {
    if (command_id >= kFirstEdit && command_id <= kLastEdit) OnEditEnter(command_id);
    return 0;
}

// Enter that no edit took: with a slot's edit focused it confirms that slot.
int CSaveSlotDlg::OnOkHook() {
    const plat::Window* focus = plat::KeyboardFocus();
    if (!focus) return 0;
    const int id = focus->ControlId();
    if (id >= kFirstEdit && id <= kLastEdit) OnEditEnter(id);
    // Answers 1 even if the focused control is no slot edit, so Enter does not confirm the dialog
    // as the 0 from other dialogs' hooks does.
    return 1;
}

// Left empty so that the base class's key handling does not run here.
void CSaveSlotDlg::OnKeyDown(plat::Key /*key*/, unsigned /*modifiers*/) {}

}  // namespace app
