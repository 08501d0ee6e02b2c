#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/board/piece_drawer.h"
#include "app/document/document_views.h"
#include "app/document/game_commands.h"
#include "platform/gfx/pixel.h"
#include "platform/media/music_window.h"
#include "platform/settings_store.h"
#include "platform/shell/owned_process.h"
#include "platform/ui/command_routing.h"
#include "toolkit/controls/bitmap_text.h"
#include "toolkit/controls/skin_button.h"
#include "toolkit/files/file_list.h"
#include "toolkit/picture/skin_image.h"

namespace app {

class CBlinkView;
class CDigitsView;
class CFiguresView;
class CLogView;
class CPlayerInfoView;
class Chess;
class Clock;

// Makes the board view from the face's "display" line; the new view (owned
// by the window tree) or null. The board view is its own part
// of the game, so the program hands the frame the way to make it.
using BoardViewMaker = std::function<plat::ViewWindow*(plat::Window& frame, std::string_view line, plat::Point origin)>;

// The borderless full-desktop window with the face centred on it: picture
// buttons, the six views and the player indicator, built from the "BUTTONS"
// script. It carries the face buttons' commands and the game's notices.
class CMainFrame : public plat::FrameWindow, public FrameView {
public:
    static constexpr plat::Pixel kBackground = plat::Rgb(0, 6, 33);
    // Relative to the window, not the face: a press here drags the window.
    static constexpr plat::Rect kCaptionArea{0, 0, 662, 41};
    static constexpr int kFaceViews = 6;
    static constexpr int kLineLimit = 254;

    CMainFrame(plat::SettingsStore& settings, Chess& document, BoardViewMaker make_board_view);
    ~CMainFrame() override;

    // The face picture centred on a desktop (integer halves).
    static plat::Rect FaceRect(plat::Size desktop, plat::Size face);

    // Creates the window over the desktop, builds the face and attaches it to
    // the document; false when the face cannot be built (no script, not
    // exactly six views).
    bool CreateFrame(plat::Size desktop);

    // FrameView: what the document asks of the face.
    plat::Window* MainWindow() override { return this; }
    plat::Point FaceOrigin() const override { return face_rect_.TopLeft(); }
    void ShowMessage(std::string_view text) override;
    void SetPlayer(engine::Side side, int kind) override;
    void SetInfoText(std::string_view text) override;
    void SetThinking(bool thinking) override;
    void ShowFaceButton(int id, bool show) override;
    void MoveLogChanged() override;

    // The face has no status line.
    void SetStatusText(const std::string& /*text*/) {}
    void ApplyButtonFade();

    void SetGameCommands(GameCommands* commands) { commands_ = commands; }
    void SetPieceDrawer(PieceDrawer drawer);
    // The network options dialog, filled by network play when it is there.
    std::function<void(plat::Window& frame, plat::Point origin)> show_network_options;

    plat::Rect face_rect() const { return face_rect_; }
    plat::Point origin() const { return face_rect_.TopLeft(); }
    const tk::CSkinImage& face_picture() const { return face_; }
    const std::vector<std::unique_ptr<tk::CSkinButton>>& buttons() const { return buttons_; }
    int view_count() const { return view_count_; }
    plat::ViewWindow* board_view() const { return display_; }
    Clock* clock_view() const { return clock_.get(); }
    CLogView* log_view() const { return log_; }
    CFiguresView* figures_view() const { return figures_; }
    CBlinkView* blink_view() const { return blink_; }
    CPlayerInfoView* player_view() const { return player_; }
    CDigitsView* info_view() const { return info_.get(); }

    // Frame commands.
    void OnExit();
    void OnNewGame();
    void OnStartServer();
    void OnHistory();
    void OnSoundFx();
    void OnVisualFx();

    // Background music from the music folder's tree, one random track after
    // another while "MP3 Music" is on.
    void StartMusic();
    void ReloadMusic(const std::string& folder);
    void PlayRandomTrack();
    void StopMusic();
    const tk::CFileList& music_files() const { return music_files_; }
    plat::MusicWindow* music_window() const { return music_window_.get(); }
    // The clip in its dialog when the file is there, else the help page,
    // else a notice. A help page that no program here can show is said so.
    void PlayClipOrHelp(const std::string& file);
    // "logo.jpg" over the middle of the face for three seconds, if it loads.
    void ShowSplash();
    static plat::Point SplashPosition(plat::Rect face, plat::Size picture);

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    bool IsCaptionAt(plat::Point p) const override { return kCaptionArea.Contains(p); }
    void OnDoubleClick(plat::Point p, unsigned state) override;
    bool OnCommand(int id, int notification, plat::WindowId sender) override;
    void OnClose() override { OnExit(); }
    void OnDestroy() override;
    intptr_t OnMessage(const plat::Message& message) override;

private:
    bool BuildFace();
    void ForgetViews();
    void OpenHelpPage();
    // Commands whose dialogs come with a later part of the game.

    plat::SettingsStore& settings_;
    Chess& document_;
    BoardViewMaker make_board_view_;
    std::unique_ptr<GameCommands> own_commands_;
    GameCommands* commands_ = nullptr;
    tk::CSkinImage face_;
    plat::Rect face_rect_;
    std::vector<std::unique_ptr<tk::CSkinButton>> buttons_;
    std::vector<std::unique_ptr<tk::CBitmapText>> texts_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<CDigitsView> info_;
    int view_count_ = 0;
    plat::ViewWindow* display_ = nullptr;
    CLogView* log_ = nullptr;
    CFiguresView* figures_ = nullptr;
    CBlinkView* blink_ = nullptr;
    CPlayerInfoView* player_ = nullptr;
    std::unique_ptr<plat::MusicWindow> music_window_;
    tk::CFileList music_files_;
    // The server the SERVER button started: it ends with the game.
    plat::OwnedProcess server_;
};

}  // namespace app
