#pragma once
#include <array>
#include <string>

#include "platform/controls/owner_draw_button.h"
#include "toolkit/controls/glow_fade.h"
#include "toolkit/geometry.h"
#include "toolkit/layout/control_lines.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// The program's only button: push button, check box or radio button drawn
// from pictures NAME (pressed, checked, glow), NAME_ (normal) and NAMED
// (disabled look), or from two bitmaps. The dialog owning it changes its
// state; the button draws, glows and reports clicks.
class CSkinButton : public plat::OwnerDrawButton {
public:
    static constexpr int kGlowTimer = 1000;
    static constexpr int kGlowPeriodMs = 70;

    CSkinButton() = default;

    // From the rest of a jbut / jbutd / but line; 0 when a picture is
    // missing, the line is malformed or the window cannot be made.
    int CreateFromPictures(std::string_view rest, plat::Window* parent, Point origin);
    int CreateFromPictures3(std::string_view rest, plat::Window* parent, Point origin);
    int CreateFromBitmaps(std::string_view rest, plat::Window* parent, Point origin);

    void UncheckRadio();
    void SetDisabledLook();
    void ClearDisabledLook();
    int glow_level() const { return glow_fade_.level(); }
    bool fade_running() const { return glow_fade_.fading(); }

    std::array<CSkinImage, 2> bitmaps;
    std::array<CSkinImage, 3> pictures;
    bool bitmap_mode = false;
    int disabled_look = -1;
    bool glow = false;
    std::string modifier;
    int state = -1;
    int id = 0;
    std::string name;

protected:
    void DrawItem(plat::Canvas& canvas, const Rect& rect, unsigned item_state) override;
    void PaintGlow(plat::Canvas& canvas);
    void OnMouseMove(Point p, unsigned state_bits) override;
    void OnButtonUp(Point p, unsigned state_bits) override;
    void OnTimer(int timer_id) override;
    void OnCaptureLost() override;

private:
    int CreateWithPictures(std::string_view rest, plat::Window* parent, Point origin, bool disabled_picture);
    void TakeLine(const ButtonLine& line);
    bool CreateWindow(plat::Window* parent, const Rect& rect);
    void Apply(const GlowFade::Effects& effects);

    GlowFade glow_fade_;
};

}  // namespace tk
