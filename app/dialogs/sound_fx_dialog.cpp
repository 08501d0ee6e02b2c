/*
 * Shows the music folder and three option flags for editing, and writes no option itself. Opening
 * copies the folder into the edit and the flags into the boxes. Each button, like Enter, first
 * copies the edit back, so the folder member holds the typed text before the chooser or the caller
 * uses it.
 */
#include "app/dialogs/sound_fx_dialog.h"

#include "toolkit/folders/browse_for_folder.h"

namespace app {
namespace {

constexpr int kShadow = 1;
constexpr const char* kFolderEdit = "FOLDER";
constexpr const char* kChooserTitle = "Select dir 1";

}  // namespace

CSoundFxDlg::CSoundFxDlg(const std::string& folder_text, const engine::Options* sound_options, tk::Point face_origin,
                         plat::Window* parent)
    : CSkinDialog("soundfx", face_origin, parent, false, kShadow), options(sound_options), folder(folder_text) {}

bool CSoundFxDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetEditText(kFolderEdit, folder);
    using engine::Preference;
    // The options are read when the dialog opens, not in the constructor, so the pointer must be
    // non-null and still valid then.
    const auto on = [this](Preference p) { return options->Flag(p) != 0 ? 1 : 0; };
    SetButtonState(kPieceBox, on(Preference::BeepAfterMove));
    SetButtonState(kSpeechBox, on(Preference::Speech));
    SetButtonState(kMusicBox, on(Preference::Mp3Music));
    return true;
}

void CSoundFxDlg::TakeFolder() { GetEditText(kFolderEdit, folder); }

// A cancelled or empty choice keeps the folder as it was.
void CSoundFxDlg::ChooseFolder() {
    std::string chosen;
    if (!tk::BrowseForFolder(this, kChooserTitle, folder, chosen) || chosen.empty()) return;
    folder = chosen;
    SetEditText(kFolderEdit, folder);
}

int CSoundFxDlg::OnButton(const std::string& button_name, int /*command_id*/) {
    TakeFolder();
    if (button_name != "PATH") return 0;
    ChooseFolder();
    return 1;
}

int CSoundFxDlg::OnOkHook() {
    TakeFolder();
    return 0;
}

}  // namespace app
