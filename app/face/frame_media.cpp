#include "app/dialogs/avi_clip_dialog.h"
#include "app/dialogs/history_dialog.h"
#include "app/document/chess.h"
#include "app/face/main_frame.h"
#include "platform/files/path_resolution.h"
#include "platform/media/clip_window.h"
#include "platform/random.h"
#include "platform/shell/launch.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "toolkit/controls/img_view.h"

namespace app {

namespace {

constexpr const char* kMusicType = "MP3";
constexpr const char* kHelpPage = "help/help.html";
constexpr const char* kNoHelpNotice = "see   help.html   for details";
constexpr const char* kHelpNotShownNotice = "no program here shows help.html";
// Posted to the frame by the thread that sees the help page's opener fail.
constexpr plat::MessageCode kHelpNotShownMessage = plat::msg::kFirstUser + 301;
constexpr const char* kSplashPicture = "logo.jpg";
constexpr int kSplashViewId = 200;
constexpr int64_t kSplashMs = 3000;
// Files drawn per track before the music gives up until the next one is asked for.
constexpr int kTrackAttempts = 8;

}  // namespace

void CMainFrame::OnHistory() {
    CHistoryDlg dialog(this, origin(), document_.GetMoveLog());
    dialog.DoModal();
}

void CMainFrame::StartMusic() {
    music_files_.ScanFolder(document_.GetOptions().MusicFolder(), kMusicType);
    auto music = std::make_unique<plat::MusicWindow>();
    if (music->Create(*this)) music_window_ = std::move(music);
    PlayRandomTrack();
}

void CMainFrame::ReloadMusic(const std::string& folder) {
    music_files_.ScanFolder(folder, kMusicType);
    PlayRandomTrack();
}

// A file that will not open is dropped from the list (it would not open the
// next time either) and another is drawn; a few at most per track, so a
// folder of broken files costs a few tries and never loops.
void CMainFrame::PlayRandomTrack() {
    if (!document_.GetOptions().Flag(engine::Preference::Mp3Music) || !music_window_) return;
    for (int attempt = 0; attempt < kTrackAttempts && music_files_.GetCount() > 0; ++attempt) {
        const int index = plat::Random() % music_files_.GetCount();
        if (music_window_->Open(music_files_.GetItem(index)->found_path) && music_window_->Play()) return;
        music_files_.items.erase(music_files_.items.begin() + index);
    }
}

void CMainFrame::StopMusic() {
    if (music_window_) music_window_->Stop();
}

// The end of a track (or a stop) asks for the next; with "MP3 Music" off
// nothing follows.
intptr_t CMainFrame::OnMessage(const plat::Message& message) {
    if (message.code == kHelpNotShownMessage) {
        ShowMessage(kHelpNotShownNotice);
        return 0;
    }
    if (message.code != plat::kMediaNotifyMode) return plat::FrameWindow::OnMessage(message);
    if (music_window_ && static_cast<plat::WindowId>(message.wparam) == music_window_->Handle() &&
        message.lparam == plat::kMediaModeStopped)
        PlayRandomTrack();
    return 0;
}

// A clip the game cannot play at all (no decoder, or too large to decode)
// is as good as missing; one that is only damaged still gets its dialog.
void CMainFrame::PlayClipOrHelp(const std::string& file) {
    const plat::ClipFailure clip = plat::CheckClip(file);
    if (clip != plat::ClipFailure::kMissing && clip != plat::ClipFailure::kNoDecoder &&
        clip != plat::ClipFailure::kTooLarge) {
        CAviClipDlg(file, origin(), this).DoModal();
    } else if (plat::FileExists(kHelpPage)) {
        OpenHelpPage();
    } else {
        ShowMessage(kNoHelpNotice);
    }
}

// The opener ends at once with a failure when the desktop has nothing to show
// a web page with; it may also be missing altogether.
void CMainFrame::OpenHelpPage() {
    const plat::WindowId self = Handle();
    const auto told = plat::OpenDocument(kHelpPage, [self](int status) {
        if (status != 0) plat::PostTo(self, kHelpNotShownMessage);
    });
    if (told == plat::LaunchResult::kFailed) ShowMessage(kHelpNotShownNotice);
}

plat::Point CMainFrame::SplashPosition(plat::Rect face, plat::Size picture) {
    return {face.left + (face.Width() - picture.width) / 2, face.top + (face.Height() - picture.height) / 2};
}

// The wait dispatches nothing: the game is not yet to be played.
void CMainFrame::ShowSplash() {
    auto* view = plat::CreateOwnedWindow<tk::CImgView>([&](tk::CImgView& splash) {
        return splash.picture.LoadJpegFile(plat::ResolvePath(kSplashPicture).string()) &&
               splash.Create(SplashPosition(face_rect_, splash.picture.GetSize()), this, kSplashViewId);
    });
    if (!view) return;
    view->Show(true);
    view->Redraw();
    plat::WaitWithoutDispatch(kSplashMs);
    view->Destroy();  // the tree deletes the view
}

}  // namespace app
