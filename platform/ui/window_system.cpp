/*
 * Owns the single shared state behind the window system, from StartWindowSystem to
 * StopWindowSystem, and answers lookups on it. S() throws outside that span, while Running lets
 * callers ask first. Hit-testing goes from the topmost window down, then into its children,
 * changing the point to client coordinates at each level.
 */
#include "platform/ui/window_system.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <stdexcept>

#include "platform/ui/detail/state.h"
#include "platform/ui/detail/tree.h"

namespace plat {

namespace detail {

namespace {
State* state = nullptr;
}

// Lives outside State, because it must still exist while the state is being removed.
std::mutex& StateLifetimeMutex() {
    static std::mutex lifetime;
    return lifetime;
}

State& S() {
    if (!state) throw std::logic_error("window system not running");
    return *state;
}

bool Running() { return state != nullptr; }

}  // namespace detail

void StartWindowSystem(std::unique_ptr<Backend> backend) {
    if (detail::state) throw std::logic_error("window system already running");
    auto* s = new detail::State;
    s->backend = std::move(backend);
    s->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The state is published under the lock only once its backend and wake descriptor are set.
    std::lock_guard lifetime(detail::StateLifetimeMutex());
    detail::state = s;
}

void StopWindowSystem() {
    // Destroy needs a running system, so the windows go before the pointer is cleared. The list is
    // read afresh each round because one Destroy may remove several top-levels.
    if (!detail::state) return;
    // Newest first, so owned dialogs go before the windows under them.
    while (!detail::state->top_levels.empty()) detail::state->top_levels.back()->Destroy();
    detail::State* s = detail::state;
    {
        // Once a poster on another thread holds the lock it finds no state;
        // one already posting finishes before the state goes.
        std::lock_guard lifetime(detail::StateLifetimeMutex());
        detail::state = nullptr;
    }
    if (s->wake_fd >= 0) close(s->wake_fd);
    delete s;
}

bool WindowSystemRunning() { return detail::Running(); }

Backend& CurrentBackend() { return *detail::S().backend; }

Size DesktopSize() { return detail::S().backend->DesktopSize(); }

const std::vector<Window*>& TopLevelWindows() { return detail::S().top_levels; }

namespace {

bool RegionAllows(const Window& w, Point client) {
    const Region* region = w.GetRegion();
    return !region || region->Contains(client);
}

// Later siblings lie on top, hence the reverse walk. Point (30, 40) becomes (20, 30) inside a
// child at (10, 10). If no child accepts the point, the window itself is the answer.
Window* DeepestChildAt(Window& w, Point client) {
    const auto& children = w.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Window* child = *it;
        if (!child->IsVisible() || !child->IsEnabled()) continue;
        Rect r = child->GetRect();
        if (!r.Contains(client)) continue;
        Point inner = client - r.TopLeft();
        if (!RegionAllows(*child, inner)) continue;
        return DeepestChildAt(*child, inner);
    }
    return &w;
}

}  // namespace

Window* WindowAt(Point screen) {
    auto& tops = detail::S().top_levels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* top = *it;
        if (!top->IsVisible()) continue;
        Rect r = top->GetRect();
        if (!r.Contains(screen)) continue;
        Point client = screen - r.TopLeft();
        // A point outside the region falls through to the next window below.
        if (!RegionAllows(*top, client)) continue;
        return DeepestChildAt(*top, client);
    }
    return nullptr;
}

// Storing the id instead of the pointer makes MainWindow return null once that window is
// destroyed.
void SetMainWindow(Window* window) { detail::S().main_window = window ? window->Handle() : kNoWindow; }

Window* MainWindow() { return WindowFromId(detail::S().main_window); }

void RefreshScreen(const Rect& area) { detail::AddScreenDamage(area); }

void PresentScreen() { detail::ComposeAndPresent(); }

void SoundWarning() { detail::S().backend->SoundWarning(); }

Window* WindowFromId(WindowId id) {
    if (!detail::Running() || id == kNoWindow) return nullptr;
    auto& windows = detail::S().windows;
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second;
}

}  // namespace plat
