#pragma once
#include <string>

#include "platform/settings_store.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// Piece shadows, reflections, stretch quality, the engine's move shown and
// the face buttons' glow, kept as 0 or 1 in the settings store. They are
// written only when the player confirms, by PREF_OK or by Enter alike.
class CVisualFxDlg : public tk::CSkinDialog {
public:
    CVisualFxDlg(tk::Point face_origin, plat::Window* parent, plat::SettingsStore& settings);

    struct Effect {
        int box_id;
        const char* setting;
    };
    static constexpr Effect kEffects[] = {
        {2001, "visualfx/shadow"},   {2002, "visualfx/reflect"}, {2003, "visualfx/stretch"},
        {2004, "visualfx/compmove"}, {2005, "visualfx/butfade"},
    };
    static constexpr int kDefault = 1;

protected:
    bool OnInitDialog() override;
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;

private:
    void StoreBoxes();

    plat::SettingsStore& settings_;
};

}  // namespace app
