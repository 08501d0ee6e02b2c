/*
 * Runs the game's full-desktop window: it centres the face picture, reads the face script to build
 * buttons, texts and views, and passes later calls on to those views. CreateFrame must come first,
 * because the calls that feed a view act only on one that exists and keep nothing for later. The
 * frame owns the buttons and texts but holds plain pointers to the views, which delete themselves
 * with their windows. OnDestroy clears those pointers, and the null tests then turn late calls
 * into no-ops.
 */
#include "app/main_frame.h"

#include "app/blink_view.h"
#include "app/figures_view.h"
#include "app/log_view.h"
#include "app/player_info_view.h"
#include "platform/gfx/blit.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"
#include "toolkit/dialog/message_popup.h"
#include "toolkit/environment.h"
#include "toolkit/layout/script_stream.h"

namespace app {

namespace {

constexpr const char* kFacePicture = "face2d";
constexpr const char* kFaceScript = "BUTTONS";
constexpr const char* kButtonFadeSetting = "visualfx/butfade";

}  // namespace

CMainFrame::CMainFrame(plat::SettingsStore& settings, plat::Document* document, FaceViewMakers makers)
    : settings_(settings), document_(document), makers_(std::move(makers)) {
    face_.LoadJpegResource(kFacePicture);
}

// Destroying the window here, not in a base destructor, lets virtual calls still reach this
// class's OnDestroy while the members are alive.
CMainFrame::~CMainFrame() { Destroy(); }

// An 800x600 face on a 1366x768 desktop starts at ((1366-800)/2, (768-600)/2) = (283, 84). A face
// larger than the desktop gets a negative corner, so its middle stays in view.
plat::Rect CMainFrame::FaceRect(plat::Size desktop, plat::Size face) {
    const plat::Point top_left{(desktop.width - face.width) / 2, (desktop.height - face.height) / 2};
    return plat::Rect::FromSize(top_left, face);
}

bool CMainFrame::CreateFrame(plat::Size desktop) {
    const plat::Size face{std::max(face_.GetWidth(), 0), std::max(face_.GetHeight(), 0)};
    // Set before BuildFace, which places the views relative to this corner through origin().
    face_rect_ = FaceRect(desktop, face);
    if (!Create({nullptr, plat::Rect::FromSize(desktop), 0, "Chess", plat::kStyleVisible | plat::kStyleDoubleClicks}))
        return false;
    if (BuildFace()) return true;
    Destroy();
    return false;
}

// Reads the face script keyword by keyword. Lines of controls and views are
// handed over whole; "info" is read in place. Any failed read ends the
// script, so a damaged line can neither hang start-up nor be half applied.
bool CMainFrame::BuildFace() {
    const std::optional<std::string> script = tk::FindScript(kFaceScript);
    if (!script) return false;
    const plat::Point at = origin();
    tk::ScriptStream in(*script);
    view_count_ = 0;
    auto count = [this](const void* view) {
        if (view) ++view_count_;
    };
    std::string keyword;
    while (in.ReadWord(keyword)) {
        if (keyword == "face") {
            std::string name;
            if (!in.ReadWord(name)) break;
            // Only the picture changes; face_rect_ keeps the size taken in CreateFrame.
            face_.LoadJpegResource(name);
            in.Get();
            in.Get();
            continue;
        }
        if (keyword == "info") {
            plat::Rect r;
            std::string font;
            if (!in.ReadInt(r.left) || !in.ReadInt(r.top) || !in.ReadInt(r.right) || !in.ReadInt(r.bottom) ||
                !in.ReadWord(font))
                break;
            in.Get();
            in.Get();
            if (makers_.info) {
                info_ = makers_.info(*this, r, font, at);
                count(info_);
            }
            continue;
        }
        static constexpr const char* kLineWords[] = {"text", "jbut", "display", "clock", "log", "figs", "blink"};
        // An unknown word is skipped alone, and the words after it on its line are tried as
        // keywords in turn.
        if (std::find(std::begin(kLineWords), std::end(kLineWords), keyword) == std::end(kLineWords)) continue;
        in.Get();
        const std::string line = in.ReadUntil('\r');
        in.Get();
        // 254 characters still pass, 255 do not. A view whose line is dropped here is missing from
        // the count checked at the end.
        if (line.size() > kLineLimit) continue;  // longer than any line the face can hold
        if (keyword == "text") {
            auto text = std::make_unique<tk::CBitmapText>();
            if (text->CreateFromLayout(this, line)) texts_.push_back(std::move(text));
        } else if (keyword == "jbut") {
            auto button = std::make_unique<tk::CSkinButton>();
            if (button->CreateFromPictures(line, this, at)) {
                // Provisional: ApplyButtonFade sets it again from the settings once the script is
                // read.
                button->glow = true;
                buttons_.push_back(std::move(button));
            }
        } else if (keyword == "display") {
            if (makers_.display) display_ = makers_.display(*this, line, at);
            count(display_);
        } else if (keyword == "clock") {
            if (makers_.clock) clock_ = makers_.clock(*this, line, at);
            count(clock_);
        } else if (keyword == "log") {
            auto* log = new CLogView;
            if (log->CreateFromLayout(this, document_, line, at)) {
                // The view keeps a pointer to the frame's own picture, so a later "face" line
                // shows there too.
                log->SetFacePicture(&face_, at);
                log_ = log;
                count(log_);
            } else {
                delete log;
            }
        } else if (keyword == "figs") {
            auto* figures = new CFiguresView;
            if (figures->CreateFromLayout(this, document_, line, at, &face_)) {
                figures_ = figures;
                count(figures_);
            } else {
                delete figures;
            }
        } else if (keyword == "blink") {
            auto* blink = new CBlinkView;
            if (blink->CreateFromScript(line, at, this)) {
                blink_ = blink;
                count(blink_);
            } else {
                delete blink;
            }
        }
    }
    // The player indicator needs no script line and is not counted, so the face stands without it;
    // SetPlayer tests for null.
    auto* player = new CPlayerInfoView;
    if (player->Create(at, this, CPlayerInfoView::kWindowId))
        player_ = player;
    else
        delete player;
    for (int hidden : {kHintAnother, kHintAccept})
        if (plat::Window* w = FindChild(hidden)) w->Show(false);
    ApplyButtonFade();
    // One each of info, display, clock, log, figs and blink gives six; if the blink view fails,
    // five remain and CreateFrame destroys the window.
    if (view_count_ != kFaceViews) return false;
    SetActiveView(display_);
    return true;
}

// A face that failed to build is destroyed before main makes it the main window, so that case
// requests no quit.
void CMainFrame::OnDestroy() {
    ForgetViews();
    // The game ends with its main window.
    if (plat::MainWindow() == this) plat::RequestQuit(0);
}

void CMainFrame::ForgetViews() {
    display_ = nullptr;
    clock_ = nullptr;
    log_ = nullptr;
    figures_ = nullptr;
    blink_ = nullptr;
    player_ = nullptr;
    info_ = nullptr;
}

bool CMainFrame::OnEraseBackground(plat::Canvas& canvas) {
    plat::Fill(canvas, ClientRect(), kBackground);
    face_.Draw(canvas, face_rect_, plat::Rect::FromSize(face_rect_.GetSize()));
    return true;
}

void CMainFrame::OnDoubleClick(plat::Point /*p*/, unsigned /*state*/) {
    if (plat::MouseCaptor()) plat::ReleaseMouse();
}

void CMainFrame::ShowMessage(const std::string& text) {
    tk::CMessagePopup popup(text, origin(), this);
    popup.DoModal();
}

void CMainFrame::SetPlayer(int side, int kind) {
    if (player_) player_->SetPlayer(side, kind);
}

void CMainFrame::SetThinking(bool thinking) {
    if (!blink_) return;
    if (thinking)
        blink_->Start();
    else
        blink_->Stop();
}

void CMainFrame::SetInfoText(const std::string& text) {
    if (info_ && makers_.set_info_text) makers_.set_info_text(*info_, text);
}

// A missing setting counts as 1, so the buttons glow unless it is stored as 0.
void CMainFrame::ApplyButtonFade() {
    const bool glow = settings_.ReadInt(kButtonFadeSetting, 1) != 0;
    for (auto& button : buttons_) button->glow = glow;
}

// Without a commands object nothing refuses, and the answer is false.
bool CMainFrame::NetworkGuard() { return commands_ && commands_->RefuseInNetGame(); }

void CMainFrame::SetPieceDrawer(PieceDrawer drawer) {
    // The log gets a copy first and the figures take the original by move; the other way round the
    // log would receive a moved-from drawer.
    if (log_) log_->SetPieceDrawer(drawer);
    if (figures_) figures_->SetPieceDrawer(std::move(drawer));
}

void CMainFrame::SetBoard(const engine::Board* board) {
    if (figures_) figures_->SetBoard(board);
}

}  // namespace app
