#include <gtest/gtest.h>

#include "game_driver.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/fractional_scale.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/whole_scale.h"
#include "platform/ui/window_system.h"
#include "screen_waits.h"
#include "x_display.h"

namespace plat {
namespace {

constexpr Size kContent{400, 300};
constexpr Pixel kPopup = Rgb(200, 40, 40);
// There only to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kDeadline{30000};

// One-pixel checks: every enlarged pixel that mixes two frame pixels shows
// whether it read the right neighbours.
Pixel Check(int x, int y) { return (x + y) % 2 ? Rgb(250, 240, 20) : Rgb(10, 30, 120); }

struct Checked : Window {
    void OnPaint(Canvas& canvas) override {
        const Rect r = ClientRect();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Fill(canvas, Rect{x, y, x + 1, y + 1}, Check(x, y));
    }
};

int DifferentPixels(const Surface& a, const Surface& b) {
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) different += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
    return different;
}

// The screen once it shows `expected`, or a capture at the deadline.
Surface AwaitScreen(const Surface& expected) {
    const auto shown = e2e::WaitForScreen(
        expected.GetSize(), [&](const Surface& now) { return DifferentPixels(now, expected) == 0; }, kDeadline);
    return shown ? *shown : e2e::CaptureScreen(expected.GetSize());
}

// On a display larger than the content, the frame alone is presented from
// its own pixels and a window over it through a composed desktop; either
// way, and when the window goes, the screen shows exactly the enlarged
// desktop, its mixed edge pixels included.
TEST(EnlargedPresent, FrameAloneAndWindowsOverItShowTheEnlargedDesktopExactly) {
    const testing::XDisplay& display = testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    testing::DisplayLock lock(display);
    const Size screen = e2e::ScreenSize();
    auto backend = std::make_unique<SdlBackend>("Chess", kContent);
    const DisplayScale scale = backend->Scale();
    ASSERT_TRUE(scale.Enlarges());
    StartWindowSystem(std::move(backend));
    const Size desktop = DesktopSize();
    Surface composed(desktop);
    Canvas into(composed);
    for (int y = 0; y < desktop.height; ++y)
        for (int x = 0; x < desktop.width; ++x) Fill(into, Rect{x, y, x + 1, y + 1}, Check(x, y));
    const auto enlarged = [&] {
        Surface out(screen);
        if (scale.Whole())
            ScaleCopy(composed.View(), out.View(), Rect::FromSize(desktop), scale.Numerator());
        else
            FractionalScaler(scale, screen, desktop).Copy(composed.View(), out.View(), Rect::FromSize(desktop));
        return out;
    };
    {
        Checked frame;
        ASSERT_TRUE(frame.Create({nullptr, Rect::FromSize(desktop), 0, "Chess", kStyleVisible}));
        SetMainWindow(&frame);
        frame.UpdateNow();
        PresentScreen();
        const Surface alone = enlarged();
        EXPECT_EQ(DifferentPixels(AwaitScreen(alone), alone), 0) << "the frame alone";

        const Rect popup_place{desktop.width / 3 + 1, desktop.height / 3 + 1, desktop.width / 2, desktop.height / 2};
        auto popup = std::make_unique<Window>();
        ASSERT_TRUE(popup->Create({nullptr, popup_place, 0, "", kStyleVisible, kPopup}));
        popup->UpdateNow();
        PresentScreen();
        Fill(into, popup_place, kPopup);
        const Surface covered = enlarged();
        EXPECT_EQ(DifferentPixels(AwaitScreen(covered), covered), 0) << "a window over the frame";

        popup.reset();
        PresentScreen();
        EXPECT_EQ(DifferentPixels(AwaitScreen(alone), alone), 0) << "the window gone";
        frame.Destroy();
    }
    StopWindowSystem();
}

}  // namespace
}  // namespace plat
