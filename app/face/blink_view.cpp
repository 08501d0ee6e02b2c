/*
 * Loads the pictures named by a script and shows them in turn, moving one frame on at each timer
 * tick. CreateFromScript has to succeed before Start, since it loads the frames and creates the
 * window.
 */
#include "app/face/blink_view.h"

#include "toolkit/environment.h"
#include "toolkit/layout/script_stream.h"

namespace app {

bool CBlinkView::CreateFromScript(const std::string& script, plat::Point origin, plat::Window* frame) {
    const std::optional<std::string> text = tk::FindScript(script);
    if (!text) return false;
    tk::ScriptStream in(*text);
    std::string ignored;
    plat::Point at;
    if (!in.ReadWord(ignored) || !in.ReadInt(at.x) || !in.ReadInt(at.y)) return false;
    std::string name;
    while (in.ReadWord(name)) {
        tk::CSkinImage& picture = frames_.emplace_back();
        picture.LoadJpegResource(name);
    }
    // Only the first picture has to load, because it gives the window its size. A later one that
    // stays empty keeps its place in the cycle.
    if (frames_.empty() || frames_.front().empty()) return false;
    const plat::Rect rect = plat::Rect::FromSize(at + origin, frames_.front().GetSize());
    return Create({frame, rect, kWindowId, "BlinkView", 0});
}

void CBlinkView::Start() {
    StartTimer(kTimer, kPeriodMs);
    Show(true);
}

void CBlinkView::Stop() {
    StopTimer(kTimer);
    Show(false);
}

void CBlinkView::OnPaint(plat::Canvas& canvas) {
    // Also covers an empty list, where 0 < 0 is false.
    if (current_ < frame_count()) frames_[static_cast<size_t>(current_)].DrawWhole(canvas);
}

void CBlinkView::OnTimer(int timer_id) {
    if (timer_id != kTimer || frames_.empty()) return;
    current_ = (current_ + 1) % frame_count();
    Redraw();
}

}  // namespace app
