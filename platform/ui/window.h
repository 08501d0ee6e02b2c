#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"
#include "platform/ui/message.h"

namespace plat {

class Window;
class WindowCanvas;

namespace detail {
// The tree deletes the window's object once its window is destroyed; for
// CreateOwnedWindow alone.
void HandToTree(Window& window);
}  // namespace detail

enum WindowStyle : unsigned {
    kStyleVisible = 1,
    kStyleDisabled = 2,
    kStyleTabStop = 4,       // takes part in Tab and in a dialog's first focus
    kStyleDoubleClicks = 8,  // wants double-click messages
    kStyleDialog = 16,       // top-level run by the dialog manager (Enter, Escape, Tab)
};

struct WindowParams {
    WindowParams() = default;
    WindowParams(Window* parent_window, Rect r, int id = 0, std::string window_text = {},
                 unsigned window_style = kStyleVisible, std::optional<Pixel> background_colour = std::nullopt)
        : parent(parent_window),
          rect(r),
          control_id(id),
          text(std::move(window_text)),
          style(window_style),
          background(background_colour) {}

    Window* parent = nullptr;  // nullptr: a top-level window in desktop coordinates
    Rect rect;                 // in the parent's client coordinates
    int control_id = 0;
    std::string text;
    unsigned style = kStyleVisible;
    // Colour the default erase fills with; none means the erase paints nothing.
    std::optional<Pixel> background;
};

// Called instead of OnTimer for timers set with a callback.
using TimerCallback = std::function<void(Window& window, int timer_id)>;

// A window of our window system. The object belongs to whoever created it,
// or to the window tree when made by CreateOwnedWindow; the window (its
// place in the tree, timers, focus, capture) lives from Create to Destroy.
// Destroying the object destroys its window.
//
// A class that overrides OnDestroy:
// - calls its base's OnDestroy (Window's own does nothing);
// - undoes there what lives with the window (pointers others keep to it,
//   settings saved when it closes), and does not repeat it in its destructor;
// - calls Destroy() in its destructor when its object may go while its window
//   lives (a member, a unique_ptr): the base's destructor runs only the
//   base's handlers, so the class's own OnDestroy would be skipped.
// No class deletes itself: the tree deletes the windows it owns.
class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Create(const WindowParams& params);
    // Destroys the window and its children: OnDestroy runs parent first while
    // the windows still exist, OnDestroyed later, once no handler of the
    // window is running; then a window owned by the tree is deleted.
    void Destroy();
    bool Alive() const { return id_ != kNoWindow; }
    WindowId Handle() const { return id_; }

    // Tree.
    Window* Parent() const { return parent_; }
    Window* TopLevel();
    bool IsTopLevel() const { return parent_ == nullptr; }
    const std::vector<Window*>& Children() const { return children_; }
    // First child (in creation order) with the id; ids need not be unique.
    Window* FindChild(int control_id) const;
    bool IsSelfOrAncestorOf(const Window* other) const;
    int ControlId() const { return control_id_; }
    void SetControlId(int id) { control_id_ = id; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    unsigned Style() const { return style_; }
    void SetStyleFlag(unsigned flag, bool on);

    // Geometry. A window's rectangle is its client area.
    Rect GetRect() const { return rect_; }
    Rect ClientRect() const { return Rect::FromSize(rect_.GetSize()); }
    Point ClientToDesktop(Point p) const;
    Point DesktopToClient(Point p) const;
    void Move(const Rect& rect, bool repaint = true);
    // Later siblings and newer top-levels lie on top; this puts the window on top.
    void RaiseToTop();
    // Clips painting and hit-testing; window coordinates. nullopt removes it.
    void SetRegion(std::optional<Region> region, bool repaint = false);
    const Region* GetRegion() const { return region_ ? &*region_ : nullptr; }

    void Show(bool show);
    bool IsVisible() const { return (style_ & kStyleVisible) != 0; }
    // Visible with every ancestor.
    bool IsShown() const;
    void Enable(bool enable);
    bool IsEnabled() const { return (style_ & kStyleDisabled) == 0; }

    // Painting.
    void Invalidate(bool erase = true);
    void Invalidate(const Rect& rect, bool erase = true);
    void Validate();
    // Paints the window's and its children's invalid parts before returning,
    // and presents the result.
    void UpdateNow();
    // Invalidate with erase, then UpdateNow.
    void Redraw();
    // Drawing outside painting; clipped to the window's visible area.
    WindowCanvas GetCanvas();
    // The window's own pixels (its children included, not other top-level
    // windows lying over it), client coordinates.
    Surface ReadPixels(const Rect& rect) const;

    // Timers: per (window, id). Setting an existing id restarts it; killing
    // one that does not run is harmless and drops a pending tick.
    bool StartTimer(int timer_id, int period_ms, TimerCallback callback = nullptr);
    void StopTimer(int timer_id);

    // Messages. Send calls the window procedure at once; Post queues.
    intptr_t Send(MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);
    bool Post(MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);

    // The window procedure: the default handling dispatches to the handlers
    // below. Override to see messages before the default handling.
    virtual intptr_t WindowProc(const Message& message);
    // Offered every key and mouse message aimed at this window or a
    // descendant before the dialog manager and accelerators; true consumes it.
    virtual bool FilterMessage(const Message& message);
    // Keys the window handles itself, so the dialog manager leaves them alone.
    virtual bool WantsKey(Key key) const;
    // Command routing: the window's own handler by default; frames and views
    // route further.
    virtual bool RouteCommand(int id, int notification, WindowId sender);

protected:
    intptr_t DefaultProc(const Message& message);

    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnDestroyed() {}
    // Return true when the background counts as erased. The default fills the
    // background colour when there is one.
    virtual bool OnEraseBackground(Canvas& canvas);
    virtual void OnPaint(Canvas& /*canvas*/) {}
    virtual void OnMouseMove(Point /*p*/, unsigned /*state*/) {}
    virtual void OnButtonDown(Point /*p*/, unsigned /*state*/) {}
    virtual void OnButtonUp(Point /*p*/, unsigned /*state*/) {}
    virtual void OnDoubleClick(Point /*p*/, unsigned /*state*/) {}
    virtual void OnMouseWheel(Point /*p*/, int /*steps*/) {}
    virtual void OnKeyDown(Key /*key*/, unsigned /*modifiers*/) {}
    virtual void OnKeyUp(Key /*key*/, unsigned /*modifiers*/) {}
    virtual void OnChar(int /*character*/) {}
    virtual void OnAltKeyDown(Key /*key*/, unsigned /*modifiers*/) {}
    virtual void OnAltChar(int /*character*/) {}
    virtual void OnTimer(int /*timer_id*/) {}
    virtual bool OnCommand(int /*id*/, int /*notification*/, WindowId /*sender*/) { return false; }
    // The default destroys the window.
    virtual void OnClose();
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnCaptureLost() {}
    virtual void OnAppActivate(bool /*active*/) {}
    // Top-level windows: true where a press starts dragging the window.
    virtual bool IsCaptionAt(Point /*p*/) const { return false; }
    // Every other message, components' own codes included.
    virtual intptr_t OnMessage(const Message& /*message*/) { return 0; }

private:
    friend struct WindowAccess;
    friend void detail::HandToTree(Window& window);

    // OnDestroyed, then the deletion of a window the tree owns.
    void Finish();

    WindowId id_ = kNoWindow;
    Window* parent_ = nullptr;
    std::vector<Window*> children_;
    Rect rect_;
    int control_id_ = 0;
    std::string text_;
    unsigned style_ = 0;
    std::optional<Pixel> background_;
    std::optional<Region> region_;
    Rect invalid_;
    bool erase_pending_ = false;
    bool destroying_ = false;
    bool owned_by_tree_ = false;
    // Top-level windows. Shared, so that a canvas in use keeps its pixels
    // even when a handler resizes or destroys the window under it.
    std::shared_ptr<Surface> backing_;
};

// A canvas on a window outside painting; presents what was drawn when it goes.
class WindowCanvas {
public:
    explicit WindowCanvas(Window& window);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;
    WindowCanvas(WindowCanvas&& other) noexcept;

    Canvas& Get() { return canvas_; }
    Canvas* operator->() { return &canvas_; }
    operator Canvas&() { return canvas_; }

private:
    WindowId window_;
    std::shared_ptr<Surface> pixels_;
    Canvas canvas_;
};

// Handle to object; nullptr once the window is destroyed.
Window* WindowFromId(WindowId id);

// Makes a W from args and has `create` make its window (Create, or the
// class's own creation from a layout line); the window tree then owns the
// object, which stays valid while its window lives. Null, the object gone,
// when creation fails. Windows not kept by an owner (a member, a unique_ptr)
// are made here and nowhere else with new; scripts/check_window_new holds it.
template <class W, class MakeWindow, class... Args>
W* CreateOwnedWindow(MakeWindow&& create, Args&&... args) {
    static_assert(std::is_base_of_v<Window, W>);
    auto window = std::make_unique<W>(std::forward<Args>(args)...);
    if (!std::invoke(std::forward<MakeWindow>(create), *window) || !window->Alive()) return nullptr;
    detail::HandToTree(*window);
    return window.release();
}

}  // namespace plat
