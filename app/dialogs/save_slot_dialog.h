#pragma once
#include <string>

#include "toolkit/dialog/skin_dialog.h"

namespace plat {
class SettingsStore;
}

namespace app {

class Chess;

// The six named position or game slots ("save", "load", "saveboard",
// "loadboard"). Saving happens inside the dialog, once per confirmed edit;
// loading ends it with the chosen slot's edit id.
class CSaveSlotDlg : public tk::CSkinDialog {
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kFirstEdit = 2001;
    static constexpr int kLastEdit = kFirstEdit + kSlotCount - 1;
    static constexpr int kGamePosition = 2008;

    // document is null for the loading layouts.
    CSaveSlotDlg(const std::string& layout, tk::Point face_origin, plat::Window* parent, std::string prefix,
                 Chess* document, plat::SettingsStore& store);

    Chess* document;
    std::string prefix;
    std::string caption;  // the text of the edit last confirmed

protected:
    bool OnInitDialog() override;
    intptr_t OnMessage(const plat::Message& message) override;
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;
    void OnKeyDown(plat::Key key, unsigned modifiers) override;

private:
    bool Saving() const;
    void OnEditEnter(int id);
    void ShowSavedNotice(bool show);

    plat::SettingsStore& store_;
};

// The settings name of slot i: "board3", "game0".
std::string SlotName(const std::string& prefix, int slot);

}  // namespace app
