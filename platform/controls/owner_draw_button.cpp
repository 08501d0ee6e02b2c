/*
 * Tracks a press from button down to release in two flags, held_ and inside_, which together
 * decide the pressed look handed to DrawItem. Mouse capture keeps moves and the release coming
 * here when the pointer leaves the button.
 */
#include "platform/controls/owner_draw_button.h"

#include "platform/ui/input_state.h"

namespace plat {

void OwnerDrawButton::OnPaint(Canvas& canvas) { DrawItem(canvas, ClientRect(), pressed() ? kItemSelected : 0u); }

bool OwnerDrawButton::OnEraseBackground(Canvas& /*canvas*/) { return true; }

void OwnerDrawButton::OnButtonDown(Point p, unsigned /*state*/) {
    held_ = true;
    inside_ = ClientRect().Contains(p);
    CaptureMouse(this);
    Redraw();
}

void OwnerDrawButton::OnDoubleClick(Point p, unsigned state) { OnButtonDown(p, state); }

void OwnerDrawButton::OnMouseMove(Point p, unsigned /*state*/) {
    if (!held_) return;
    const bool inside = ClientRect().Contains(p);
    if (inside == inside_) return;
    inside_ = inside;
    Redraw();
}

void OwnerDrawButton::OnButtonUp(Point p, unsigned /*state*/) {
    if (!held_) return;
    // Cleared before the capture is released, so an OnCaptureLost that follows returns at once.
    // The command goes out last, when the button is already back at rest.
    held_ = false;
    const bool clicked = ClientRect().Contains(p);
    inside_ = false;
    if (MouseCaptor() == this) ReleaseMouse();
    Redraw();
    if (clicked && Parent()) Parent()->Send(msg::kCommand, CommandParam(ControlId(), kButtonClicked), Handle());
}

void OwnerDrawButton::OnCaptureLost() {
    if (!held_) return;
    held_ = false;
    inside_ = false;
    Redraw();
}

}  // namespace plat
