// Composing and presenting the desktop: a full 1920x1080 frame and a
// 200x200 damaged area, with and without repainting the windows first.
// Headless presents only count; BM_*Sdl run the real backend when an X
// display is available.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/blend.h"
#include "platform/gfx/blit.h"
#include "platform/ui/headless.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"

namespace {

using namespace plat;

// The headless desktop, the face picture, the frame and the full-frame area all take this one
// size, so the picture covers the frame pixel for pixel.
constexpr Size kDesktop{1920, 1080};

// The face picture copied once per paint, as the game's frame does.
class FaceWindow : public Window {
public:
    FaceWindow() : face_(kDesktop) {
        // Filled once in the constructor, outside the timed loops. The masks wrap each channel at
        // 256: x = 300, y = 5 gives red 44, green 5, blue 41.
        for (int y = 0; y < kDesktop.height; ++y)
            for (int x = 0; x < kDesktop.width; ++x) face_.Set(x, y, Rgb(x & 255, y & 255, (x ^ y) & 255));
    }

protected:
    void OnPaint(Canvas& c) override { Copy(c, {0, 0}, face_.View(), face_.Bounds()); }

private:
    Surface face_;
};

// A board-sized child that blends a sprite over its slice of the face.
class SpriteWindow : public Window {
public:
    // Alpha 128 is neither clear nor opaque, so each pixel has to be mixed with what lies below.
    SpriteWindow() : sprite_({200, 200}, Argb(128, 100, 60, 20)) {}

protected:
    void OnPaint(Canvas& c) override {
        Blend(c, ClientRect(), sprite_.View(), sprite_.Bounds(), 255, AlphaSource::PerPixel);
    }

private:
    Surface sprite_;
};

struct Scene {
    FaceWindow frame;
    SpriteWindow sprite;
    Window dialog;

    // The frame has to exist before the sprite, which takes it as parent. Members are destroyed in
    // reverse order, so the child goes before its parent. A window system must already be running.
    Scene() {
        frame.Create({nullptr, Rect::FromSize(kDesktop)});
        // 200x200 in the middle of the desktop: (1920 - 200) / 2 = 860 and (1080 - 200) / 2 = 440.
        // The damaged-area presents use the same numbers, so keep them in step.
        sprite.Create({&frame, {860, 440, 1060, 640}});
        // 356x233, overlapping the sprite's lower right part from (860, 440) to (956, 533), so the
        // damaged area spans several windows.
        dialog.Create({nullptr, {600, 300, 956, 533}, 0, "", kStyleVisible, Rgb(196, 178, 140)});
        int w = 355, h = 232, s = 1;
        // A 355x232 box joined with its copy shifted by one pixel. The outline leaves out the top
        // right and bottom left corner pixels, so the region is not a plain rectangle.
        std::vector<Point> outline = {{0, 0}, {w, 0}, {w, s}, {w + s, s}, {w + s, h + s}, {s, h + s}, {s, h}, {0, h}};
        dialog.SetRegion(Region::FromPolygon(outline, FillRule::Winding));
        // Both top-level windows are brought up to date here, ahead of the timed loops.
        frame.UpdateNow();
        dialog.UpdateNow();
    }
};

// Nothing is invalidated, so the loop asks for no repainting. Items are pixels: 40,000 a pass for
// the 200x200 area.
void PresentOnly(benchmark::State& state, const Rect& area) {
    for (auto _ : state) {
        RefreshScreen(area);
        PresentScreen();
    }
    state.SetItemsProcessed(state.iterations() * area.Width() * area.Height());
}

// The area is in the window's own client coordinates, not the desktop's.
void RepaintAndPresent(benchmark::State& state, Window& window, const Rect& area) {
    for (auto _ : state) {
        window.Invalidate(area, true);
        window.UpdateNow();
    }
    state.SetItemsProcessed(state.iterations() * area.Width() * area.Height());
}

void BM_PresentFullFrame(benchmark::State& state) {
    // Declared before the scene, so that the windows are destroyed while the session still exists.
    HeadlessSession session(kDesktop);
    Scene scene;
    PresentOnly(state, Rect::FromSize(kDesktop));
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMillisecond);

void BM_PresentDamaged200(benchmark::State& state) {
    HeadlessSession session(kDesktop);
    Scene scene;
    PresentOnly(state, {860, 440, 1060, 640});
}
BENCHMARK(BM_PresentDamaged200)->Unit(benchmark::kMicrosecond);

void BM_RepaintAndPresentFullFrame(benchmark::State& state) {
    HeadlessSession session(kDesktop);
    Scene scene;
    RepaintAndPresent(state, scene.frame, Rect::FromSize(kDesktop));
}
BENCHMARK(BM_RepaintAndPresentFullFrame)->Unit(benchmark::kMillisecond);

void BM_RepaintAndPresentDamaged200(benchmark::State& state) {
    HeadlessSession session(kDesktop);
    Scene scene;
    RepaintAndPresent(state, scene.sprite, scene.sprite.ClientRect());
}
BENCHMARK(BM_RepaintAndPresentDamaged200)->Unit(benchmark::kMicrosecond);

// The same through SDL into an X window (Xvfb or a real server).
void WithSdl(benchmark::State& state, const Rect& area) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return;
    }
    try {
        StartWindowSystem(std::make_unique<SdlBackend>("compose"));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Size desktop = DesktopSize();
    // Only the far edges of the area must fit: a 1280x720 display runs the 200x200 case (1060x640
    // needed) and skips the full frame.
    if (desktop.width < area.right || desktop.height < area.bottom) {
        StopWindowSystem();
        std::string why = "desktop " + std::to_string(desktop.width) + "x" + std::to_string(desktop.height);
        state.SkipWithError(why.c_str());
        return;
    }
    {
        // The inner scope destroys the windows before the window system stops.
        Scene scene;
        PresentOnly(state, area);
    }
    StopWindowSystem();
}

void BM_SdlPresentFullFrame(benchmark::State& state) { WithSdl(state, Rect::FromSize(kDesktop)); }
BENCHMARK(BM_SdlPresentFullFrame)->Unit(benchmark::kMillisecond);

void BM_SdlPresentDamaged200(benchmark::State& state) { WithSdl(state, {860, 440, 1060, 640}); }
BENCHMARK(BM_SdlPresentDamaged200)->Unit(benchmark::kMicrosecond);

}  // namespace
