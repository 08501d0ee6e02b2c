/*
 * Shows both sides' times from the document's clock model: White's in this window, Black's in a
 * separate digits view. The timer only asks the document to tick. CreateFromLayout builds the
 * windows and attaches the clock, and OnInitialUpdate then ties the timer to the model's running
 * state.
 */
#include "app/face/clock.h"

#include <sstream>

#include "app/document/chess.h"
#include "app/document/command_ids.h"

namespace app {

namespace {
constexpr int kTickMs = 1000;
}  // namespace

Clock::Clock(Chess& document) : document_(document) {}

// The model belongs to the document and its callback holds this object's pointer, so the callback
// must be cleared before the clock goes.
Clock::~Clock() {
    document_.DetachClock(this);
    Model().on_running_changed = nullptr;
}

ClockModel& Clock::Model() { return document_.GameClock(); }

bool Clock::CreateFromLayout(plat::Window& frame, std::string_view text, const tk::CSkinImage* face_picture,
                             plat::Point face_origin) {
    std::istringstream in{std::string(text)};
    plat::Rect white;
    plat::Rect black;
    std::string font_name;
    in >> white.left >> white.top >> white.right >> white.bottom >> black.left >> black.top >> black.right >>
        black.bottom >> font_name;
    if (!in && !in.eof()) return false;
    face_ = face_picture;
    face_rect_ = white;
    font.Load(font_name);
    black_view = std::make_unique<CDigitsView>();
    if (!black_view->CreateFromLayout(frame, face_picture, font_name, black, face_origin)) return false;
    if (!Create({&frame, white.Offset(face_origin), kControlId, "clock"})) return false;
    // Reached only when both windows exist, so the document is never handed a half-built clock.
    AttachDocument(&document_);
    document_.AttachClock(this);
    return true;
}

void Clock::OnInitialUpdate() {
    document_.ResetTimeControls();
    // The display ticks only while the clock runs, so a waiting game sleeps.
    Model().on_running_changed = [this](bool running) { running ? StartTicking() : StopTicking(); };
    // Starts the timer only if the model is already running; later changes arrive through the
    // callback set above.
    StartTicking();
    Model().Reset();
    Model().Pause();
    ShowSide(engine::kWhite);
    ShowSide(engine::kBlack);
}

void Clock::StopTicking() { StopTimer(cmd::kClockTimer); }

void Clock::StartTicking() {
    // Callers need not check first: without a window, or with the clock standing, this does
    // nothing.
    if (Alive() && Model().IsRunning()) StartTimer(cmd::kClockTimer, kTickMs);
}

void Clock::OnTimer(int timer_id) {
    if (timer_id == cmd::kClockTimer) document_.TickClock();
}

void Clock::Tick() { document_.TickClock(); }

void Clock::ShowSide(engine::Side side) { ShowTime(Model().Shown(side), side); }

void Clock::ShowTime(int64_t seconds, engine::Side side) {
    const std::string text = FormatClockTime(seconds);
    if (side == engine::kBlack) {
        if (black_view) black_view->SetText(text);
        return;
    }
    // Stored before the window check, so WhiteText stays current even when nothing can be drawn.
    white_text_ = text;
    if (!Alive()) return;
    plat::WindowCanvas canvas = GetCanvas();
    DrawOverFace(canvas, face_, face_rect_, font, white_text_);
}

void Clock::OnPaint(plat::Canvas& canvas) {
    white_text_ = FormatClockTime(Model().Shown(engine::kWhite));
    DrawOverFace(canvas, face_, face_rect_, font, white_text_);
    if (black_view) {
        // Sets the field and invalidates instead of calling SetText, which would redraw the other
        // window at once from inside this paint.
        black_view->text = FormatClockTime(Model().Shown(engine::kBlack));
        black_view->Invalidate();
    }
}

}  // namespace app
