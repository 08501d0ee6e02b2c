/*
 * Builds a button window from one parsed layout line and paints it from pictures or bitmaps. The
 * line's fields are copied to members first, because loading and window creation read the name and
 * id from there. Pointer, button, capture and timer events feed the glow state while glow is set,
 * and Apply turns the effects it returns into timers, mouse capture and painting.
 */
#include "toolkit/controls/skin_button.h"

#include "platform/random.h"
#include "platform/ui/input_state.h"
#include "toolkit/layout/control_lines.h"

namespace tk {

int CSkinButton::CreateFromPictures(std::string_view rest, plat::Window* parent, Point origin) {
    return CreateWithPictures(rest, parent, origin, false);
}

int CSkinButton::CreateFromPictures3(std::string_view rest, plat::Window* parent, Point origin) {
    disabled_look = 0;
    return CreateWithPictures(rest, parent, origin, true);
}

int CSkinButton::CreateWithPictures(std::string_view rest, plat::Window* parent, Point origin, bool disabled_picture) {
    bitmap_mode = false;
    const auto line = ParseButtonLine(rest, ButtonSource::Pictures);
    if (!line) return 0;
    TakeLine(*line);
    if (!pictures[0].LoadJpegResource(name) || !pictures[1].LoadJpegResource(name + "_")) return 0;
    if (disabled_picture && !pictures[2].LoadJpegResource(name + "D")) return 0;
    const Rect rect = Rect::FromSize(line->position + origin, Size{pictures[0].GetWidth(), pictures[1].GetHeight()});
    return CreateWindow(parent, rect) ? 1 : 0;
}

int CSkinButton::CreateFromBitmaps(std::string_view rest, plat::Window* parent, Point origin) {
    bitmap_mode = true;
    const auto line = ParseButtonLine(rest, ButtonSource::Bitmaps);
    if (!line) return 0;
    TakeLine(*line);
    // Two neighbouring resources are used: id 200 loads 200 for pressed and 201 for normal, and
    // 200 is the control id as well.
    if (!bitmaps[0].LoadBitmapResource(id) || !bitmaps[1].LoadBitmapResource(id + 1)) return 0;
    return CreateWindow(parent, Rect::FromSize(line->position + origin, bitmaps[0].GetSize())) ? 1 : 0;
}

void CSkinButton::TakeLine(const ButtonLine& line) {
    modifier = line.modifier;
    state = line.state;
    name = line.name;
    id = line.id;
}

bool CSkinButton::CreateWindow(plat::Window* parent, const Rect& rect) {
    plat::WindowParams params;
    params.parent = parent;
    params.rect = rect;
    params.control_id = id;
    params.text = name;
    params.style = plat::kStyleVisible | plat::kStyleDoubleClicks;
    return Create(params);
}

void CSkinButton::UncheckRadio() {
    if (modifier != "radio") return;
    state = 0;
    Redraw();
}

void CSkinButton::SetDisabledLook() {
    disabled_look = 1;
    state = 0;
    Redraw();
}

void CSkinButton::ClearDisabledLook() {
    disabled_look = 0;
    Redraw();
}

void CSkinButton::DrawItem(plat::Canvas& canvas, const Rect& rect, unsigned item_state) {
    // State -1 follows the platform's selected flag, as a push button needs. Any other value
    // overrides that flag, so 0 draws normal even during a press and 1 stays pressed after
    // release.
    const bool pressed = state == -1 ? (item_state & plat::kItemSelected) != 0 : state != 0;
    int which = pressed ? 0 : 1;
    if (bitmap_mode) {
        const CSkinImage& bitmap = bitmaps[static_cast<size_t>(which)];
        bitmap.Draw(canvas, rect, Rect{0, 0, bitmap.GetWidth(), bitmap.GetHeight()});
        return;
    }
    // Glow is tested before the disabled look, so a glowing button does not show its third
    // picture.
    if (glow) return PaintGlow(canvas);
    if (disabled_look == 1) which = 2;
    pictures[static_cast<size_t>(which)].DrawTopLeft(canvas, rect);
}

void CSkinButton::PaintGlow(plat::Canvas& canvas) {
    const Rect client = ClientRect();
    // The normal picture goes down first so that each blend starts from it instead of piling onto
    // the previous one.
    pictures[1].DrawTopLeft(canvas, client);
    pictures[0].AlphaDraw(canvas, client, client, glow_fade_.level());
}

void CSkinButton::Apply(const GlowFade::Effects& effects) {
    if (effects.kill_timer) StopTimer(kGlowTimer);
    if (effects.start_timer) StartTimer(kGlowTimer, kGlowPeriodMs);
    // The glow asks for capture on each move inside and release on each move outside, so the
    // captor is checked first. This also keeps the button from releasing a capture held by another
    // window.
    if (effects.release && plat::MouseCaptor() == this) plat::ReleaseMouse();
    if (effects.capture && plat::MouseCaptor() != this) plat::CaptureMouse(this);
    if (effects.paint) {
        auto canvas = GetCanvas();
        PaintGlow(canvas.Get());
    }
}

void CSkinButton::OnMouseMove(Point p, unsigned state_bits) {
    if (glow && !held()) Apply(ClientRect().Contains(p) ? glow_fade_.PointerInside() : glow_fade_.PointerOutside());
    OwnerDrawButton::OnMouseMove(p, state_bits);
}

void CSkinButton::OnButtonUp(Point p, unsigned state_bits) {
    // The fade starts even if the pointer is still over the button; the next move inside sets 255
    // again and stops the timer.
    if (glow) Apply(glow_fade_.ButtonUp());
    OwnerDrawButton::OnButtonUp(p, state_bits);
}

// A modal dialog opening takes the capture away: the glow fades from there
// instead of staying lit until the pointer comes back.
void CSkinButton::OnCaptureLost() {
    OwnerDrawButton::OnCaptureLost();
    // The level test avoids starting a timer for an unlit button. If a fade is already running,
    // StartFade asks for no second timer.
    if (glow && glow_fade_.level() > 0) Apply(glow_fade_.PointerOutside());
}

void CSkinButton::OnTimer(int /*timer_id*/) {
    if (glow) Apply(glow_fade_.Tick(plat::Random()));
}

}  // namespace tk
