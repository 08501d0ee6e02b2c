#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/document/clock_model.h"
#include "app/face/digits_view.h"
#include "platform/ui/command_routing.h"
#include "toolkit/glyphs/glyph_font.h"
#include "toolkit/picture/skin_image.h"

namespace app {

class Chess;

// The game clock on the face: White's time in its own window, Black's in a
// CDigitsView beside it. The times themselves are the document's
// ClockModel; this window shows them, ticks them once a second and sends
// the flag-fall command through its routing to the document.
class Clock : public plat::ViewWindow {
public:
    static constexpr int kControlId = 101;

    explicit Clock(Chess& document);
    ~Clock() override;

    // text: "70 12 150 28 675 12 755 28 digits" - White's rectangle, Black's
    // rectangle (face coordinates) and the glyph-font script. Attaches the
    // clock to the document.
    bool CreateFromLayout(plat::Window& frame, std::string_view text, const tk::CSkinImage* face_picture,
                          plat::Point face_origin);
    // Time controls reset, timer 1 started, the clock reset and paused: it
    // stands until the first move switches it.
    void OnInitialUpdate();

    // One update of the running side; the flag-fall command is sent from here.
    void Tick();
    // Draws a side's time without its running stint.
    void ShowSide(engine::Side side);
    void ShowTime(int64_t seconds, engine::Side side);
    // Stops or restarts timer 1 around the engine's search, which ticks the clock itself.
    void StopTicking();
    void StartTicking();

    ClockModel& Model();
    CDigitsView* BlackView() const { return black_view.get(); }
    const std::string& WhiteText() const { return white_text_; }

    tk::CGlyphFont font;
    std::unique_ptr<CDigitsView> black_view;

protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
    void OnTimer(int timer_id) override;

private:
    Chess& document_;
    const tk::CSkinImage* face_ = nullptr;
    plat::Rect face_rect_;  // White's rectangle in face coordinates
    std::string white_text_;
};

}  // namespace app
