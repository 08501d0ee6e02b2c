/*
 * Builds the full-desktop window and its face from a script, and passes the document's notices on
 * to the views. CreateFrame works out the face position, creates the window, runs BuildFace and
 * only then attaches to the document, since the controls are created inside the window and placed
 * from the face origin. The board, log, figures, blink and player views are held as plain
 * pointers, which ForgetViews clears on destruction so that later notices find null and do
 * nothing.
 */
#include "app/face/main_frame.h"

#include "app/document/chess.h"
#include "app/document/game_keys.h"
#include "app/face/blink_view.h"
#include "app/face/clock.h"
#include "app/face/digits_view.h"
#include "app/face/figures_view.h"
#include "app/face/log_view.h"
#include "app/face/player_info_view.h"
#include "platform/gfx/blit.h"
#include "platform/ui/accelerators.h"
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

// The picture is loaded here because CreateFrame needs its size to place the face. own_commands_
// is declared ahead of commands_, so it is already set when commands_ takes its pointer;
// SetGameCommands can point commands_ elsewhere later.
CMainFrame::CMainFrame(plat::SettingsStore& settings, Chess& document, BoardViewMaker make_board_view)
    : settings_(settings),
      document_(document),
      make_board_view_(std::move(make_board_view)),
      own_commands_(std::make_unique<DocumentCommands>(document)),
      commands_(own_commands_.get()) {
    face_.LoadJpegResource(kFacePicture);
}

// Destroys the window while the members still exist, as OnDestroy works with the document, the
// clock and the server.
CMainFrame::~CMainFrame() { Destroy(); }

// A face of 800 by 600 on a desktop of 1024 by 768 starts at (112, 84). On a desktop narrower than
// the face the corner turns negative: 640 gives (640 - 800) / 2 = -80, which cuts both sides
// equally.
plat::Rect CMainFrame::FaceRect(plat::Size desktop, plat::Size face) {
    const plat::Point top_left{(desktop.width - face.width) / 2, (desktop.height - face.height) / 2};
    return plat::Rect::FromSize(top_left, face);
}

bool CMainFrame::CreateFrame(plat::Size desktop) {
    const plat::Size face{std::max(face_.GetWidth(), 0), std::max(face_.GetHeight(), 0)};
    // Set before BuildFace runs, because origin() returns this rectangle's corner and the script's
    // controls are placed from it.
    face_rect_ = FaceRect(desktop, face);
    if (!Create({nullptr, plat::Rect::FromSize(desktop), 0, "Chess", plat::kStyleVisible | plat::kStyleDoubleClicks}))
        return false;
    if (!BuildFace()) {
        Destroy();
        return false;
    }
    // Attached only after the face is complete, so the document does not get a frame whose build
    // has failed.
    document_.AttachFrame(this);
    clock_->OnInitialUpdate();
    plat::SetAccelerators(*this, GameKeys());
    return true;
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
    // Info, display, clock, log, figs and blink are counted, one each making the six of
    // kFaceViews. A view that could not be created adds nothing, and the check at the end then
    // fails.
    auto count = [this](const void* view) {
        if (view) ++view_count_;
    };
    std::string keyword;
    while (in.ReadWord(keyword)) {
        if (keyword == "face") {
            std::string name;
            if (!in.ReadWord(name)) break;
            // Loads into the same face_ object, so views holding its address see the new picture.
            // The face rectangle is not worked out again and keeps the size of the picture loaded
            // by the constructor.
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
            auto info = std::make_unique<CDigitsView>();
            if (info->CreateFromLayout(*this, &face_, font, r, at)) {
                info_ = std::move(info);
                count(info_.get());
            }
            continue;
        }
        static constexpr const char* kLineWords[] = {"text", "jbut", "display", "clock", "log", "figs", "blink"};
        // An unknown word is dropped alone, and the next word, even on the same line, is tried as
        // a keyword.
        if (std::find(std::begin(kLineWords), std::end(kLineWords), keyword) == std::end(kLineWords)) continue;
        in.Get();
        const std::string line = in.ReadUntil('\r');
        in.Get();
        // The line has already been consumed, so the loop goes on with what follows it. 254
        // characters are accepted and 255 are not.
        if (line.size() > kLineLimit) continue;  // longer than any line the face can hold
        if (keyword == "text") {
            auto text = std::make_unique<tk::CBitmapText>();
            if (text->CreateFromLayout(this, line)) texts_.push_back(std::move(text));
        } else if (keyword == "jbut") {
            auto button = std::make_unique<tk::CSkinButton>();
            if (button->CreateFromPictures(line, this, at)) {
                // A starting value only: ApplyButtonFade at the end of the build replaces it with
                // the stored setting.
                button->glow = true;
                buttons_.push_back(std::move(button));
            }
        } else if (keyword == "display") {
            if (make_board_view_) display_ = make_board_view_(*this, line, at);
            count(display_);
        } else if (keyword == "clock") {
            auto clock = std::make_unique<Clock>(document_);
            if (clock->CreateFromLayout(*this, line, &face_, at)) {
                clock_ = std::move(clock);
                count(clock_.get());
            }
        } else if (keyword == "log") {
            // The frame keeps only a plain pointer to this view, unlike clock_ and info_, which it
            // owns. The picture and the record are handed over by address and must outlive the
            // view's use of them.
            auto* log = plat::CreateOwnedWindow<CLogView>(
                [&](CLogView& view) { return view.CreateFromLayout(this, &document_, line, at); });
            if (log) {
                log->SetFacePicture(&face_, at);
                log->SetMoveLog(&document_.GetMoveLog());
                log_ = log;
                count(log_);
            }
        } else if (keyword == "figs") {
            auto* figures = plat::CreateOwnedWindow<CFiguresView>(
                [&](CFiguresView& view) { return view.CreateFromLayout(this, &document_, line, at, &face_); });
            if (figures) {
                figures->SetBoard(&document_.GetBoard());
                figures_ = figures;
                count(figures_);
            }
        } else if (keyword == "blink") {
            auto* blink = plat::CreateOwnedWindow<CBlinkView>(
                [&](CBlinkView& view) { return view.CreateFromScript(line, at, this); });
            if (blink) {
                blink_ = blink;
                count(blink_);
            }
        }
    }
    if (auto* player = plat::CreateOwnedWindow<CPlayerInfoView>(
            [&](CPlayerInfoView& view) { return view.Create(at, this, CPlayerInfoView::kWindowId); }))
        player_ = player;
    StartMusic();
    // These two buttons start hidden, and ShowFaceButton can bring them up later. A script without
    // them is accepted.
    for (int hidden : {cmd::kAnotherHint, cmd::kAcceptHint})
        if (plat::Window* w = FindChild(hidden)) w->Show(false);
    ApplyButtonFade();
    // The player indicator is left out of this count, so a face without it still passes.
    if (view_count_ != kFaceViews) return false;
    SetActiveView(display_);
    return true;
}

void CMainFrame::OnDestroy() {
    ForgetViews();
    server_.Stop();
    // The game ends with its main window.
    if (plat::MainWindow() == this) plat::RequestQuit(0);
}

// Detaching comes first, so the document lets go of the frame and the clock before the view
// pointers are cleared. A failed BuildFace leads here too, before AttachFrame has been called.
void CMainFrame::ForgetViews() {
    document_.DetachFrame(this);
    if (clock_) document_.DetachClock(clock_.get());
    display_ = nullptr;
    log_ = nullptr;
    figures_ = nullptr;
    blink_ = nullptr;
    player_ = nullptr;
}

bool CMainFrame::OnEraseBackground(plat::Canvas& canvas) {
    plat::Fill(canvas, ClientRect(), kBackground);
    // Source and target have the same size, so the picture is drawn unscaled over the background
    // fill.
    face_.Draw(canvas, face_rect_, plat::Rect::FromSize(face_rect_.GetSize()));
    return true;
}

void CMainFrame::OnDoubleClick(plat::Point /*p*/, unsigned /*state*/) {
    if (plat::MouseCaptor()) plat::ReleaseMouse();
}

void CMainFrame::ShowMessage(std::string_view text) {
    tk::CMessagePopup popup(std::string(text), origin(), this);
    popup.DoModal();
}

void CMainFrame::SetPlayer(engine::Side side, int kind) {
    if (player_) player_->SetPlayer(side, kind);
}

void CMainFrame::ShowFaceButton(int id, bool show) {
    if (plat::Window* button = FindChild(id)) button->Show(show);
}

// The log repaints at once, while the figures are only marked and repaint with the next paint
// message.
void CMainFrame::MoveLogChanged() {
    if (log_) log_->MoveLogChanged();
    if (figures_) figures_->Invalidate();
}

void CMainFrame::SetThinking(bool thinking) {
    if (!blink_) return;
    if (thinking)
        blink_->Start();
    else
        blink_->Stop();
}

void CMainFrame::SetInfoText(std::string_view text) {
    if (info_) info_->SetText(text);
}

// A missing setting counts as 1, so buttons glow by default. BuildFace calls this for new buttons
// and OnVisualFx after its dialog.
void CMainFrame::ApplyButtonFade() {
    const bool glow = settings_.ReadInt(kButtonFadeSetting, 1) != 0;
    for (auto& button : buttons_) button->glow = glow;
}

// The log takes a copy and the figures take the original; the other way round, the log would get a
// moved-from drawer. Views that do not exist yet miss the call, so it belongs after CreateFrame.
void CMainFrame::SetPieceDrawer(PieceDrawer drawer) {
    if (log_) log_->SetPieceDrawer(drawer);
    if (figures_) figures_->SetPieceDrawer(std::move(drawer));
}

}  // namespace app
