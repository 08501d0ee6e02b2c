#include "platform/gfx/blit.h"
#include "platform/time/clock.h"
#include "platform/ui/detail/tree.h"

namespace plat::detail {

namespace {

constexpr size_t kMaxDamageRects = 16;

bool Touch(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Copies the visible top-level windows into one screen rectangle, bottom to
// top, each through its region. Windows below an opaque rectangular window
// covering the whole area are skipped.
void ComposeRect(SurfaceView screen, const Rect& area) {
    const auto& tops = S().top_levels;
    size_t first = 0;
    bool covered = false;
    for (size_t i = tops.size(); i-- > 0;) {
        const Window* w = tops[i];
        if (w->IsVisible() && !w->GetRegion() && w->GetRect().Intersect(area) == area) {
            first = i;
            covered = true;
            break;
        }
    }
    if (!covered) {
        Canvas background(screen, {0, 0}, Region::FromRect(area));
        Fill(background, area, Rgb(0, 0, 0));
    }
    for (size_t i = first; i < tops.size(); ++i) {
        const Window* w = tops[i];
        if (!w->IsVisible()) continue;
        Rect r = w->GetRect();
        if (r.Intersect(area).Empty()) continue;
        Region clip =
            w->GetRegion() ? w->GetRegion()->Offset(r.TopLeft()).Intersect(area) : Region::FromRect(r.Intersect(area));
        Canvas canvas(screen, {0, 0}, clip);
        const Surface* backing = WindowAccess::Backing(*w);
        Copy(canvas, r.TopLeft(), backing->View(), backing->Bounds());
    }
}

// Pixels around a presented area that an enlarged presentation mixes in.
constexpr int kReadMargin = 1;

Rect WithMargin(const Rect& area, Size desktop) {
    return Rect{area.left - kReadMargin, area.top - kReadMargin, area.right + kReadMargin, area.bottom + kReadMargin}
        .Intersect(Rect::FromSize(desktop));
}

// The pixels of the window that alone shows every damaged area and its
// margin: opaque, at the desktop's size, with no visible window above it
// there. Null when the areas need composing.
const Surface* SoleWindowShowing(const std::vector<Rect>& damage, Size desktop) {
    const auto& tops = S().top_levels;
    for (size_t i = tops.size(); i-- > 0;) {
        const Window* w = tops[i];
        if (!w->IsVisible()) continue;
        if (w->GetRect() == Rect::FromSize(desktop) && !w->GetRegion()) {
            const Surface* backing = WindowAccess::Backing(*w);
            return backing && backing->GetSize() == desktop ? backing : nullptr;
        }
        for (const Rect& area : damage)
            if (!w->GetRect().Intersect(WithMargin(area, desktop)).Empty()) return nullptr;
    }
    return nullptr;
}

}  // namespace

void AddDamage(const Window& top, const Rect& area) {
    if (!top.IsVisible()) return;
    Rect r = top.GetRect();
    AddScreenDamage(area.Offset(r.TopLeft()).Intersect(r));
}

void AddScreenDamage(const Rect& screen_area) {
    auto& s = S();
    Rect r = screen_area.Intersect(Rect::FromSize(s.backend->DesktopSize()));
    if (r.Empty()) return;
    // Merge with whatever it touches, until nothing touches.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < s.damage.size(); ++i) {
            if (Touch(s.damage[i], r)) {
                r = r.Union(s.damage[i]);
                s.damage.erase(s.damage.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    s.damage.push_back(r);
    if (s.damage.size() > kMaxDamageRects) {
        Rect all;
        for (const Rect& d : s.damage) all = all.Union(d);
        s.damage.assign(1, all);
    }
}

bool HasDamage() { return !S().damage.empty(); }

void ComposeAndPresent() {
    auto& s = S();
    s.last_present_ms = NowMs();
    if (s.damage.empty()) return;
    const Size desktop = s.backend->DesktopSize();
    const Surface* sole = SoleWindowShowing(s.damage, desktop);
    if (!sole || !s.backend->PresentFrom(sole->View(), s.damage)) {
        SurfaceView screen = s.backend->ScreenBuffer();
        for (const Rect& r : s.damage) ComposeRect(screen, WithMargin(r, desktop));
        s.backend->Present(s.damage);
    }
    s.damage.clear();
}

}  // namespace plat::detail
