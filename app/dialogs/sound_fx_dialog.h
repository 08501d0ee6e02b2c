#pragma once
#include <string>

#include "engine/options.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The move sounds, speech and music switches and the music folder. The
// dialog only collects: once it has ended with IDOK the caller reads the
// boxes (GetButtonState, -1 for a box the script lacks) and `folder`.
class CSoundFxDlg : public tk::CSkinDialog {
public:
    CSoundFxDlg(const std::string& folder_text, const engine::Options* options, tk::Point face_origin,
                plat::Window* parent);

    static constexpr int kPieceBox = 2007;
    static constexpr int kSpeechBox = 2003;
    static constexpr int kMusicBox = 2004;

    const engine::Options* options;
    std::string folder;

protected:
    bool OnInitDialog() override;
    int OnButton(const std::string& button_name, int command_id) override;
    // Enter takes the typed folder exactly as PREF_OK does.
    int OnOkHook() override;

private:
    void TakeFolder();
    void ChooseFolder();
};

}  // namespace app
