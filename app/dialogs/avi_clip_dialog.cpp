/*
 * Plays one clip inside the dialog and lets the clip's mode reports end it. OnInitDialog opens,
 * places and starts the clip; OnMessage answers its reports; CloseClip serves both the stop report
 * and the destructor, so it must bear being called with no clip.
 */
#include "app/dialogs/avi_clip_dialog.h"

namespace app {

CAviClipDlg::CAviClipDlg(std::string file, plat::Point face_origin, plat::Window* parent)
    : CSkinDialog(kScript, face_origin, parent, false, 1), file_name(std::move(file)) {}

CAviClipDlg::~CAviClipDlg() { CloseClip(); }

plat::Point CAviClipDlg::ClipPosition(plat::Size client, plat::Size clip) {
    // A 320 wide clip in a 400 wide client area starts at x = 40 + 3 = 43; the height gets no
    // nudge.
    return {(client.width - clip.width) / 2 + kClipNudgeX, (client.height - clip.height) / 2};
}

bool CAviClipDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    auto clip = std::make_unique<plat::ClipWindow>();
    if (!clip->Open(*this, file_name, kClipId)) return true;  // the face and AVI_OK stay
    const plat::Size size = clip->NativeSize();
    clip->Move(plat::Rect::FromSize(ClipPosition(ClientRect().GetSize(), size), size));
    clip->RaiseToTop();
    clip->Show(true);
    clip->Play();
    // Until this line clip_ is null, so OnMessage ignores any report that arrives during the
    // set-up.
    clip_ = std::move(clip);
    return true;
}

void CAviClipDlg::CloseClip() {
    if (!clip_) return;
    clip_->Close();
    clip_.reset();
}

intptr_t CAviClipDlg::OnMessage(const plat::Message& message) {
    if (message.code != plat::kMediaNotifyMode) return CSkinDialog::OnMessage(message);
    // A report from a clip already closed is stale.
    if (!clip_ || static_cast<plat::WindowId>(message.wparam) != clip_->Handle()) return 0;
    if (message.lparam == plat::kMediaModeStopped) {
        CloseClip();
        EndDialog(tk::IDOK);
    } else if (message.lparam == plat::kMediaModeNotReady) {
        EndDialog(tk::IDCANCEL);
    }
    return 0;
}

}  // namespace app
