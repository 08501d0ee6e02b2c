/*
 * Records which parts of windows need repainting, runs their paint handlers and reports the damage
 * to be presented. Invalid areas spread down the tree in client coordinates, and PaintWindow later
 * draws them, parents first, into the backing surface that a whole top-level tree shares. Every
 * canvas therefore carries the window's origin and a clip. WindowCanvas serves drawing outside a
 * paint and reports its damage when destroyed.
 */
#include <algorithm>

#include "platform/gfx/blit.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/window.h"

namespace plat {

using detail::S;

namespace detail {

// The top-level window's own position is left out: a child at (10, 20) inside a child at (5, 5)
// gives (15, 25).
Point OriginInTopLevel(const Window& w) {
    Point p{0, 0};
    for (const Window* x = &w; x->Parent(); x = x->Parent()) p = p + x->GetRect().TopLeft();
    return p;
}

// Each ancestor cuts the region further, and a hidden child window empties it for everything
// below. Overlapping siblings are not subtracted.
Region VisibleRegion(const Window& w) {
    Rect own_rect = Rect::FromSize(OriginInTopLevel(w), w.GetRect().GetSize());
    Region own =
        w.GetRegion() ? w.GetRegion()->Offset(own_rect.TopLeft()).Intersect(own_rect) : Region::FromRect(own_rect);
    if (w.IsTopLevel()) return own;
    if (!w.IsVisible()) return {};
    return VisibleRegion(*w.Parent()).Intersect(own);
}

// Clipping at each level ends the descent where the area misses a window. For a child at (30, 40),
// the area (20, 30)-(60, 80) becomes (-10, -10)-(30, 40), then starts at (0, 0) once clipped.
// Hidden windows are marked too.
void InvalidateTree(Window& w, const Rect& client_area, bool erase) {
    Rect r = client_area.Intersect(w.ClientRect());
    if (r.Empty()) return;
    Rect& invalid = WindowAccess::Invalid(w);
    invalid = invalid.Union(r);
    // Or-ed in, so a later call without erase does not cancel an erase still owed.
    WindowAccess::ErasePending(w) |= erase;
    S().paint_scan_needed = true;
    for (Window* c : w.Children()) {
        Point at = c->GetRect().TopLeft();
        InvalidateTree(*c, r.Offset({-at.x, -at.y}), erase);
    }
}

namespace {

Window* FirstInvalid(Window& w) {
    if (!w.IsVisible()) return nullptr;
    if (!WindowAccess::Invalid(w).Empty()) return &w;
    for (Window* c : w.Children())
        if (Window* found = FirstInvalid(*c)) return found;
    return nullptr;
}

// Works by id because a paint handler may destroy windows or change the child list: the window is
// looked up again after painting, and the children are copied first.
void PaintTree(WindowId id) {
    Window* w = WindowFromId(id);
    if (!w || !w->IsVisible()) return;
    if (!WindowAccess::Invalid(*w).Empty()) PaintWindow(*w);
    w = WindowFromId(id);
    if (!w) return;
    std::vector<WindowId> children;
    for (Window* c : w->Children()) children.push_back(c->Handle());
    for (WindowId c : children) PaintTree(c);
}

}  // namespace

Window* NextWindowToPaint() {
    auto& s = S();
    if (!s.paint_scan_needed) return nullptr;
    for (Window* top : s.top_levels)
        if (Window* w = FirstInvalid(*top)) return w;
    // Cleared only after a full scan finds nothing, so idle calls skip the tree walk until
    // InvalidateTree sets it again.
    s.paint_scan_needed = false;
    return nullptr;
}

// Validates first, so that whatever the handlers invalidate stays invalid.
void PaintWindow(Window& w) {
    Rect area = WindowAccess::Invalid(w).Intersect(w.ClientRect());
    bool erase = WindowAccess::ErasePending(w);
    WindowAccess::Invalid(w) = {};
    WindowAccess::ErasePending(w) = false;
    // The invalid area is already cleared here, so a window that is not shown drops its request
    // instead of being offered for painting again and again.
    if (area.Empty() || !w.IsShown()) return;
    Window* top = w.TopLevel();
    WindowId top_id = top->Handle();
    Point origin = OriginInTopLevel(w);
    Region clip = VisibleRegion(w).Intersect(area.Offset(origin));
    // This reference keeps the pixels alive while the handlers run, even if one of them destroys
    // the top-level window; the id kept above tells afterwards whether it still exists.
    std::shared_ptr<Surface> pixels = WindowAccess::BackingRef(*top);
    Canvas canvas(pixels->View(), origin, clip);
    BusyGuard guard(w);
    if (erase) WindowAccess::EraseBackground(w, canvas);
    if (w.Alive()) WindowAccess::Paint(w, canvas);
    if (Window* t = WindowFromId(top_id)) AddDamage(*t, clip.Bounds());
    // A parent paints under its children, so a child that painted itself
    // earlier (an UpdateNow of its own) must paint again over this.
    if (w.Alive())
        for (Window* c : w.Children()) {
            const Point at = c->GetRect().TopLeft();
            InvalidateTree(*c, area.Offset({-at.x, -at.y}), erase);
        }
}

}  // namespace detail

void Window::Invalidate(bool erase) { Invalidate(ClientRect(), erase); }

void Window::Invalidate(const Rect& rect, bool erase) {
    if (Alive()) detail::InvalidateTree(*this, rect, erase);
}

void Window::Validate() {
    invalid_ = {};
    erase_pending_ = false;
}

void Window::UpdateNow() {
    if (!Alive()) return;
    detail::PaintTree(id_);
    detail::ComposeAndPresent();
}

void Window::Redraw() {
    Invalidate(true);
    UpdateNow();
}

WindowCanvas Window::GetCanvas() { return WindowCanvas(*this); }

// Reads the backing surface, so areas still waiting for a paint come back with their old pixels.
Surface Window::ReadPixels(const Rect& rect) const {
    Surface out(Size{std::max(rect.Width(), 0), std::max(rect.Height(), 0)});
    if (!Alive()) return out;
    const Window* top = this;
    while (top->parent_) top = top->parent_;
    Canvas canvas(out);
    Point origin = detail::OriginInTopLevel(*this);
    Copy(canvas, {0, 0}, top->backing_->View(), rect.Offset(origin));
    return out;
}

WindowCanvas::WindowCanvas(Window& window) : window_(window.Handle()) {
    if (!window.Alive()) return;
    pixels_ = WindowAccess::BackingRef(*window.TopLevel());
    canvas_ = Canvas(pixels_->View(), detail::OriginInTopLevel(window), detail::VisibleRegion(window));
}

WindowCanvas::WindowCanvas(WindowCanvas&& other) noexcept
    : window_(other.window_), pixels_(std::move(other.pixels_)), canvas_(std::move(other.canvas_)) {
    // Leaves the damage report to the new owner alone.
    other.window_ = kNoWindow;
}

WindowCanvas::~WindowCanvas() {
    Window* w = WindowFromId(window_);
    if (!w) return;
    detail::AddDamage(*w->TopLevel(), canvas_.Drawn());
}

}  // namespace plat
