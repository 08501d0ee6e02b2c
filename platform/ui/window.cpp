/*
 * Runs the life of a window: Create registers it by id and links it under a parent or among the
 * top-levels, and Destroy undoes that. Messages enter through WindowProc, and DefaultProc hands
 * them to the virtual handlers. Changes to place, order or visibility don't draw; they mark tree
 * areas invalid or add screen damage. Handlers may destroy windows, so the code works with ids,
 * checks Alive again after callbacks, and leaves the final step to BusyGuard while a window is
 * busy.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/gfx/blit.h"
#include "platform/ui/detail/tree.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace plat {

using detail::S;

namespace {

// A reversed rectangle collapses to zero size at its top-left corner: left 10 and right 4 become
// 10 and 10.
Rect Normalised(const Rect& r) { return {r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)}; }

}  // namespace

Window::Window() = default;

Window::~Window() {
    // A subclass is gone by now, so only the base handlers run here.
    Destroy();
    // Destroy may have parked this object for a BusyGuard to finish. The entry must go, or the
    // guard would call Finish on a deleted object. The search is by pointer because id_ is already
    // cleared.
    if (detail::Running()) std::erase_if(S().destroyed_pending, [this](const auto& e) { return e.second == this; });
}

bool Window::Create(const WindowParams& params) {
    // A live window can't be created twice, but a destroyed object can be created again and then
    // gets a new id.
    if (Alive() || !detail::Running()) return false;
    if (params.parent && !params.parent->Alive()) return false;
    auto& s = S();
    id_ = s.next_window_id++;
    parent_ = params.parent;
    rect_ = Normalised(params.rect);
    control_id_ = params.control_id;
    text_ = params.text;
    style_ = params.style;
    background_ = params.background;
    region_.reset();
    invalid_ = {};
    erase_pending_ = false;
    // Registering and linking come before OnCreate, so that the handler can already look the
    // window up by id and create children in it.
    s.windows[id_] = this;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        s.top_levels.push_back(this);
        backing_ = std::make_shared<Surface>(rect_.GetSize());
    }
    OnCreate();
    // OnCreate may have destroyed the window again, in which case creation counts as failed.
    if (!Alive()) return false;
    if (IsVisible()) {
        Invalidate(true);
        if (IsTopLevel()) {
            detail::AddScreenDamage(rect_);
            if (IsEnabled()) Activate(this);
        }
    }
    return true;
}

void Window::Destroy() {
    if (!Alive() || destroying_ || !detail::Running()) return;
    // Stops a second Destroy, for instance from within OnDestroy, from running the teardown twice.
    destroying_ = true;
    WindowId id = id_;
    Message m{id_, msg::kDestroy};
    WindowProc(m);
    // Each child removes itself from children_ as it goes, and its handlers may destroy siblings.
    // A list of ids, looked up one by one, survives both.
    std::vector<WindowId> children;
    for (Window* c : children_) children.push_back(c->Handle());
    for (WindowId c : children)
        if (Window* w = WindowFromId(c)) w->Destroy();

    // Must be read while parent_ and id_ are still set, since IsShown walks the ancestors and
    // needs a live window.
    bool shown = IsShown();
    // Needs the handle, so it has to come before id_ is cleared.
    detail::ForgetWindow(*this);
    auto& s = S();
    if (parent_) {
        std::erase(parent_->children_, this);
        if (shown) detail::InvalidateTree(*parent_, rect_, true);
    } else {
        std::erase(s.top_levels, this);
        if (IsVisible()) detail::AddScreenDamage(rect_);
    }
    s.windows.erase(id);
    id_ = kNoWindow;
    parent_ = nullptr;
    children_.clear();
    backing_.reset();
    destroying_ = false;
    // While a BusyGuard for this id exists, the object may still be in use further up the call
    // stack. The last guard then calls Finish; otherwise it happens at once.
    if (s.busy.count(id))
        s.destroyed_pending[id] = this;
    else
        Finish();
}

// The object may be gone on return, so callers must not touch it afterwards.
void Window::Finish() {
    OnDestroyed();
    if (owned_by_tree_) delete this;
}

namespace detail {
void HandToTree(Window& window) { window.owned_by_tree_ = true; }
}  // namespace detail

Window* Window::TopLevel() {
    Window* w = this;
    while (w->parent_) w = w->parent_;
    return w;
}

Window* Window::FindChild(int control_id) const {
    for (Window* c : children_)
        if (c->control_id_ == control_id) return c;
    return nullptr;
}

bool Window::IsSelfOrAncestorOf(const Window* other) const {
    for (; other; other = other->parent_)
        if (other == this) return true;
    return false;
}

// Visibility and enabling go through Show and Enable because they also affect focus, capture and
// repainting. Pass those two flags alone: the test is for equality. Setting kStyleDisabled means
// Enable(false), hence the negation.
void Window::SetStyleFlag(unsigned flag, bool on) {
    if (flag == kStyleVisible) return Show(on);
    if (flag == kStyleDisabled) return Enable(!on);
    style_ = on ? style_ | flag : style_ & ~flag;
}

// Adds up the offsets to the root: (1, 2) in a child at (10, 20) of a top-level at (100, 50) gives
// (111, 72).
Point Window::ClientToDesktop(Point p) const {
    for (const Window* w = this; w; w = w->parent_) p = p + w->rect_.TopLeft();
    return p;
}

Point Window::DesktopToClient(Point p) const {
    Point origin = ClientToDesktop({0, 0});
    return p - origin;
}

bool Window::IsShown() const {
    for (const Window* w = this; w; w = w->parent_)
        if (!w->IsVisible()) return false;
    return Alive();
}

void Window::Move(const Rect& rect, bool repaint) {
    Rect old = rect_;
    rect_ = Normalised(rect);
    if (!Alive() || old == rect_) return;
    bool resized = old.GetSize() != rect_.GetSize();
    // A top-level has its own pixels, so a plain move only recomposes the old and new places. A
    // new size needs a new surface and a full repaint.
    if (IsTopLevel()) {
        if (resized) {
            backing_ = std::make_shared<Surface>(rect_.GetSize());
            Invalidate(true);
        }
        if (IsVisible()) {
            detail::AddScreenDamage(old);
            detail::AddScreenDamage(rect_);
        }
        return;
    }
    if (repaint && parent_->IsShown() && IsVisible()) {
        // A child draws into its top-level's surface, so the parent has to repaint the place it
        // left.
        detail::InvalidateTree(*parent_, old, true);
        Invalidate(true);
    }
}

void Window::RaiseToTop() {
    if (!Alive()) return;
    auto& list = parent_ ? parent_->children_ : S().top_levels;
    // The end of the list is the top, which is why hit-testing walks these lists backwards.
    std::erase(list, this);
    list.push_back(this);
    if (IsTopLevel()) {
        if (IsVisible()) detail::AddScreenDamage(rect_);
    } else {
        Invalidate(true);
    }
}

void Window::SetRegion(std::optional<Region> region, bool repaint) {
    region_ = std::move(region);
    if (!Alive()) return;
    if (IsTopLevel()) {
        if (IsVisible()) detail::AddScreenDamage(rect_);
    } else if (repaint && parent_->IsShown()) {
        detail::InvalidateTree(*parent_, rect_, true);
    }
}

void Window::Show(bool show) {
    if (show == IsVisible()) return;
    style_ = show ? style_ | kStyleVisible : style_ & ~kStyleVisible;
    if (!Alive()) return;
    // A hidden window must not keep the keyboard focus or mouse capture, whether it holds them
    // itself or a descendant does.
    if (!show) {
        if (Window* f = KeyboardFocus(); f && IsSelfOrAncestorOf(f)) SetKeyboardFocus(nullptr);
        if (Window* c = MouseCaptor(); c && IsSelfOrAncestorOf(c)) ReleaseMouse();
    }
    if (IsTopLevel()) {
        detail::AddScreenDamage(rect_);
        if (show) {
            Invalidate(true);
            if (IsEnabled()) Activate(this);
        } else if (ActiveWindow() == this) {
            Activate(nullptr);
        }
        return;
    }
    if (show)
        Invalidate(true);
    else if (parent_->IsShown())
        detail::InvalidateTree(*parent_, rect_, true);
}

void Window::Enable(bool enable) {
    style_ = enable ? style_ & ~kStyleDisabled : style_ | kStyleDisabled;
    if (enable || !Alive()) return;
    // As when hiding, capture and focus leave the whole subtree. Enabling again does not bring
    // them back.
    if (Window* c = MouseCaptor(); c && IsSelfOrAncestorOf(c)) ReleaseMouse();
    if (Window* f = KeyboardFocus(); f && IsSelfOrAncestorOf(f)) SetKeyboardFocus(nullptr);
}

intptr_t Window::Send(MessageCode code, uintptr_t wparam, intptr_t lparam) { return SendTo(id_, code, wparam, lparam); }

bool Window::Post(MessageCode code, uintptr_t wparam, intptr_t lparam) {
    return Alive() && PostTo(id_, code, wparam, lparam);
}

intptr_t Window::WindowProc(const Message& message) { return DefaultProc(message); }

bool Window::FilterMessage(const Message& /*message*/) { return false; }

bool Window::WantsKey(Key /*key*/) const { return false; }

bool Window::RouteCommand(int id, int notification, WindowId sender) { return OnCommand(id, notification, sender); }

bool Window::OnEraseBackground(Canvas& canvas) {
    if (!background_) return false;
    Fill(canvas, ClientRect(), *background_);
    return true;
}

void Window::OnClose() { Destroy(); }

intptr_t Window::DefaultProc(const Message& m) {
    switch (m.code) {
    case msg::kDestroy: OnDestroy(); return 0;
    case msg::kClose: OnClose(); return 0;
    case msg::kPaint: detail::PaintWindow(*this); return 0;
    case msg::kSetFocus: OnSetFocus(); return 0;
    case msg::kKillFocus: OnKillFocus(); return 0;
    case msg::kCaptureLost: OnCaptureLost(); return 0;
    case msg::kAppActivate: OnAppActivate(m.wparam != 0); return 0;
    // wparam packs the command id with the notification, and lparam carries the sender. The result
    // 1 tells the sender that a handler took the command.
    case msg::kCommand:
        return RouteCommand(CommandIdOf(m.wparam), CommandNotificationOf(m.wparam), static_cast<WindowId>(m.lparam))
                   ? 1
                   : 0;
    case msg::kTimer: OnTimer(static_cast<int>(m.wparam)); return 0;
    case msg::kMouseMove: OnMouseMove(m.point, static_cast<unsigned>(m.wparam)); return 0;
    case msg::kButtonDown: OnButtonDown(m.point, static_cast<unsigned>(m.wparam)); return 0;
    case msg::kButtonUp: OnButtonUp(m.point, static_cast<unsigned>(m.wparam)); return 0;
    case msg::kDoubleClick: OnDoubleClick(m.point, static_cast<unsigned>(m.wparam)); return 0;
    case msg::kMouseWheel: OnMouseWheel(m.point, static_cast<int>(m.lparam)); return 0;
    case msg::kKeyDown: OnKeyDown(static_cast<Key>(m.wparam), m.modifiers); return 0;
    case msg::kKeyUp: OnKeyUp(static_cast<Key>(m.wparam), m.modifiers); return 0;
    case msg::kChar: OnChar(static_cast<int>(m.wparam)); return 0;
    case msg::kAltKeyDown: OnAltKeyDown(static_cast<Key>(m.wparam), m.modifiers); return 0;
    case msg::kAltChar: OnAltChar(static_cast<int>(m.wparam)); return 0;
    default: return OnMessage(m);
    }
}

namespace detail {

// Guards nest: the count per id rises with each one, and only the last to go finishes a destroyed
// window. The id is kept instead of the pointer, since the window may lose its handle meanwhile.
BusyGuard::BusyGuard(const Window& w) : id_(w.Handle()) { ++S().busy[id_]; }

BusyGuard::~BusyGuard() {
    if (!Running()) return;
    auto& s = S();
    auto it = s.busy.find(id_);
    // With two nested guards the inner one leaves a count of 1 and returns; the outer one reaches
    // 0 and goes on.
    if (it == s.busy.end() || --it->second > 0) return;
    s.busy.erase(it);
    auto pending = s.destroyed_pending.find(id_);
    if (pending == s.destroyed_pending.end()) return;
    Window* w = pending->second;
    // The entry is removed before Finish, which may delete the object.
    s.destroyed_pending.erase(pending);
    WindowAccess::Finish(*w);
}

void ForgetWindow(Window& w) {
    TimersForget(w.Handle());
    FdWatchesForget(w.Handle());
    InputForget(w.Handle());
    ModalForget(w.Handle());
}

}  // namespace detail
}  // namespace plat
