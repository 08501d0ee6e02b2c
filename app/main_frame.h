#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_commands.h"
#include "app/piece_drawer.h"
#include "platform/gfx/pixel.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"
#include "toolkit/controls/bitmap_text.h"
#include "toolkit/controls/skin_button.h"
#include "toolkit/picture/skin_image.h"

namespace engine {
class Board;
}

namespace app {

class CBlinkView;
class CFiguresView;
class CLogView;
class CPlayerInfoView;

// The views other parts of the game build; the frame makes them from the
// face's lines. Each returns the new view (which deletes itself with its
// window) or null when it could not be made.
struct FaceViewMakers {
    // "display": the board view; it becomes the active view.
    std::function<plat::ViewWindow*(plat::Window& frame, std::string_view line, plat::Point origin)> display;
    // "clock": the two clocks.
    std::function<plat::Window*(plat::Window& frame, std::string_view line, plat::Point origin)> clock;
    // "info": the information line in `rect` (face coordinates) with a glyph font.
    std::function<plat::Window*(plat::Window& frame, const plat::Rect& rect, const std::string& font, plat::Point origin)>
        info;
    // Sets the information line's text.
    std::function<void(plat::Window& info, const std::string& text)> set_info_text;
};

// The borderless full-desktop window with the face centred on it: picture
// buttons, the six views and the player indicator, built from the "BUTTONS"
// script. It carries the face buttons' commands and the game's notices.
class CMainFrame : public plat::FrameWindow {
public:
    static constexpr plat::Pixel kBackground = plat::Rgb(0, 6, 33);
    // Relative to the window, not the face: a press here drags the window.
    static constexpr plat::Rect kCaptionArea{0, 0, 662, 41};
    static constexpr int kFaceViews = 6;
    static constexpr int kHintAccept = 2040;
    static constexpr int kHintAnother = 2041;
    static constexpr int kLineLimit = 254;

    CMainFrame(plat::SettingsStore& settings, plat::Document* document, FaceViewMakers makers);
    ~CMainFrame() override;

    // The face picture centred on a desktop (integer halves).
    static plat::Rect FaceRect(plat::Size desktop, plat::Size face);

    // Creates the window over the desktop and builds the face; false when the
    // face cannot be built (no script, not exactly six views).
    bool CreateFrame(plat::Size desktop);

    // The game's notice: the fading popup at the face origin; returns when it has gone.
    virtual void ShowMessage(const std::string& text);
    void SetPlayer(int side, int kind);
    void SetThinking(bool thinking);
    void SetInfoText(const std::string& text);
    // The face has no status line.
    void SetStatusText(const std::string& /*text*/) {}
    void ApplyButtonFade();
    // True when a network game refuses the command (the document says why).
    bool NetworkGuard();

    void SetGameCommands(GameCommands* commands) { commands_ = commands; }
    void SetPieceDrawer(PieceDrawer drawer);
    void SetBoard(const engine::Board* board);
    // The network options dialog, filled by network play when it is there.
    std::function<void(plat::Window& frame, plat::Point origin)> show_network_options;

    plat::Rect face_rect() const { return face_rect_; }
    plat::Point origin() const { return face_rect_.TopLeft(); }
    const tk::CSkinImage& face_picture() const { return face_; }
    const std::vector<std::unique_ptr<tk::CSkinButton>>& buttons() const { return buttons_; }
    int view_count() const { return view_count_; }
    plat::ViewWindow* board_view() const { return display_; }
    plat::Window* clock_view() const { return clock_; }
    CLogView* log_view() const { return log_; }
    CFiguresView* figures_view() const { return figures_; }
    CBlinkView* blink_view() const { return blink_; }
    CPlayerInfoView* player_view() const { return player_; }
    plat::Window* info_view() const { return info_; }

    // Frame commands.
    void OnExit();
    void OnNewGame();
    void OnTakeBackPair();
    void OnForwardPair();
    void OnStartServer();
    void OnProblemsBoardFile();

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    bool IsCaptionAt(plat::Point p) const override { return kCaptionArea.Contains(p); }
    void OnDoubleClick(plat::Point p, unsigned state) override;
    bool OnCommand(int id, int notification, plat::WindowId sender) override;
    void OnClose() override { OnExit(); }
    void OnDestroy() override;

private:
    bool BuildFace();
    void ForgetViews();
    // Commands whose dialogs come with a later part of the game.
    void NotYetAvailable(const std::string& what);

    plat::SettingsStore& settings_;
    plat::Document* document_;
    FaceViewMakers makers_;
    GameCommands* commands_ = nullptr;
    tk::CSkinImage face_;
    plat::Rect face_rect_;
    std::vector<std::unique_ptr<tk::CSkinButton>> buttons_;
    std::vector<std::unique_ptr<tk::CBitmapText>> texts_;
    int view_count_ = 0;
    plat::ViewWindow* display_ = nullptr;
    plat::Window* clock_ = nullptr;
    CLogView* log_ = nullptr;
    CFiguresView* figures_ = nullptr;
    CBlinkView* blink_ = nullptr;
    CPlayerInfoView* player_ = nullptr;
    plat::Window* info_ = nullptr;
};

}  // namespace app
