#pragma once
#include <string>

#include "platform/gfx/surface.h"
#include "toolkit/dialog/popup_fade.h"
#include "toolkit/dialog/skin_dialog.h"

namespace tk {

// The fading notice: shows one line on the "message" face for half a second,
// fades out over what lies beneath and closes itself after 1.75 s. Modal;
// Enter and Escape end it early, and so does a mouse press, which then
// reaches the window under it.
class CMessagePopup : public CSkinDialog {
public:
    static constexpr int kTimer = 1000;
    static constexpr int kTickMs = 50;

    CMessagePopup(std::string text, Point popup_origin, plat::Window* parent);

    std::string notice_text;
    plat::Surface popup_snapshot;
    plat::Surface background_snapshot;
    PopupFade fade;

protected:
    bool OnInitDialog() override;
    bool OnEraseBackground(plat::Canvas& canvas) override;
    void OnPaint(plat::Canvas& canvas) override;
    void OnTimer(int timer_id) override;
    void OnAppActivate(bool active) override;

private:
    Rect FaceRect() const;
    void TakeBackground();
    void Step();
};

}  // namespace tk
