/*
 * Runs the sound and visual effects dialogs and carries their results into the engine options, the
 * music and the board. Sound choices go from the dialog's boxes to the options and then decide
 * whether music plays. Visual choices are read back from the settings store that the dialog is
 * given.
 */
#include "app/board/display.h"
#include "app/dialogs/sound_fx_dialog.h"
#include "app/dialogs/visual_fx_dialog.h"
#include "app/document/chess.h"
#include "app/face/main_frame.h"

namespace app {

namespace {

constexpr const char* kCompMoveSetting = "visualfx/compmove";

}  // namespace

// Only a confirmation applies: Escape and Cancel leave every setting and
// the music as they were.
void CMainFrame::OnSoundFx() {
    engine::Options& options = document_.GetOptions();
    CSoundFxDlg dialog(options.MusicFolder(), &options, origin(), this);
    if (dialog.DoModal() != tk::IDOK) return;
    using engine::Preference;
    const struct {
        int box;
        Preference flag;
    } boxes[] = {{CSoundFxDlg::kPieceBox, Preference::BeepAfterMove},
                 {CSoundFxDlg::kSpeechBox, Preference::Speech},
                 {CSoundFxDlg::kMusicBox, Preference::Mp3Music}};
    // A state of -1 leaves its flag as it was, so a box without a state changes no option.
    for (const auto& box : boxes)
        if (const int state = dialog.GetButtonState(box.box); state != -1) options.SetFlag(box.flag, state);
    // The folder goes in before the reload below, which reads it back from the options.
    options.SetMusicFolder(dialog.folder);
    if (options.Flag(Preference::Mp3Music) != 0)
        ReloadMusic(options.MusicFolder());
    else
        StopMusic();
}

// The engine's-move and glow values are applied again whatever the answer.
void CMainFrame::OnVisualFx() {
    const int result = CVisualFxDlg(origin(), this, settings_).DoModal();
    if (result == tk::IDOK)
        if (auto* board = dynamic_cast<Display*>(display_)) {
            board->ReadVisualEffects(1);
            board->RedrawNow();
        }
    // A missing setting counts as kDefault, and a nonzero value becomes 1, so a stored 2 sets the
    // flag to 1.
    document_.GetOptions().SetFlag(engine::Preference::ShowCompMove,
                                   settings_.ReadInt(kCompMoveSetting, CVisualFxDlg::kDefault) != 0 ? 1 : 0);
    ApplyButtonFade();
}

}  // namespace app
