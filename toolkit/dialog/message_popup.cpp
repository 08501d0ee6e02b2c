/*
 * Shows a notice and fades it out by blending two snapshots, one of the popup and one of the
 * parent beneath it. While the fade is holding, erasing and painting work as in any dialog and the
 * background is taken again at each erase. After that the timer, erase and paint handlers all go
 * through Step, so each of them moves the fade on by one tick.
 */
#include "toolkit/dialog/message_popup.h"

#include "platform/gfx/blend.h"
#include "platform/gfx/blit.h"

namespace tk {

CMessagePopup::CMessagePopup(std::string text, Point popup_origin, plat::Window* parent)
    : CSkinDialog("message", popup_origin, parent, false, 1), notice_text(std::move(text)) {
    result_by_press = IDCANCEL;
}

Rect CMessagePopup::FaceRect() const {
    return Rect{0, 0, std::max(0, face_image.GetWidth()), std::max(0, face_image.GetHeight())};
}

bool CMessagePopup::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    // The label exists only after the base call has read the layout.
    SetStaticText("msg", notice_text);
    StartTimer(kTimer, kTickMs);
    return true;
}

// Read from the parent's own pixels, never from the composed screen, so the
// popup itself is never part of its background.
void CMessagePopup::TakeBackground() {
    const Rect face = FaceRect();
    if (!parent_window || !parent_window->Alive()) {
        background_snapshot = plat::Surface(face.GetSize());
        return;
    }
    const Point at = parent_window->DesktopToClient(ClientToDesktop({0, 0}));
    background_snapshot = parent_window->ReadPixels(face.Offset(at));
}

bool CMessagePopup::OnEraseBackground(plat::Canvas& canvas) {
    if (fade.holding()) {
        TakeBackground();
        return CSkinDialog::OnEraseBackground(canvas);
    }
    Step();
    return true;
}

void CMessagePopup::OnPaint(plat::Canvas& canvas) {
    if (fade.holding())
        CSkinDialog::OnPaint(canvas);
    else
        Step();
}

void CMessagePopup::OnTimer(int /*timer_id*/) { Step(); }

void CMessagePopup::OnAppActivate(bool active) {
    if (active && parent_window && parent_window->Alive()) parent_window->Redraw();
}

void CMessagePopup::Step() {
    if (!Alive()) return;
    const PopupFade::Step step = fade.Tick();
    if (step == PopupFade::Step::Held) return;
    if (step == PopupFade::Step::Close) return EndDialog(IDOK);
    const Rect face = FaceRect();
    // Taken on the first fade tick, while the window still shows the notice at full opacity.
    if (fade.snapshot_due()) popup_snapshot = ReadPixels(face);
    // Each frame starts from the kept background, not from the last frame, so the opacities do not
    // build up on each other.
    plat::Surface frame = background_snapshot;
    if (frame.GetSize() != face.GetSize()) frame = plat::Surface(face.GetSize());
    plat::Canvas memory(frame);
    plat::Blend(memory, face, popup_snapshot.View(), face, fade.alpha(), plat::AlphaSource::Constant);
    auto canvas = GetCanvas();
    plat::Copy(canvas.Get(), {0, 0}, frame.View(), face);
}

}  // namespace tk
