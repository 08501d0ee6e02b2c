#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/gfx/blit.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"
#include "x_display.h"

namespace plat {
namespace {

constexpr Pixel kFace = Rgb(0, 6, 33);
constexpr Pixel kLeft = Rgb(200, 40, 40);
constexpr Pixel kRight = Rgb(40, 200, 40);

struct Panel : Window {
    std::vector<std::string> seen;
    void OnButtonDown(Point p, unsigned) override { seen.push_back("down " + Text(p)); }
    void OnButtonUp(Point p, unsigned) override {
        seen.push_back("up " + Text(p));
        PostQuit(0);
    }
    static std::string Text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

// The real backend under X: the window opens, shows what was painted, and
// a click made by xdotool reaches the child under the pointer.
TEST(SdlEndToEnd, WindowDrawsAndARealClickReachesTheRightChild) {
    testing::XDisplay display;
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    StartWindowSystem(std::make_unique<SdlBackend>("Chess"));
    Size desktop = DesktopSize();
    ASSERT_GE(desktop.width, 400);
    {
        Window frame;
        Panel left, right;
        ASSERT_TRUE(frame.Create({nullptr, Rect::FromSize(desktop), 0, "Chess", kStyleVisible, kFace}));
        SetMainWindow(&frame);
        ASSERT_TRUE(left.Create({&frame, {100, 100, 200, 200}, 1, "", kStyleVisible, kLeft}));
        ASSERT_TRUE(right.Create({&frame, {220, 100, 320, 200}, 2, "", kStyleVisible, kRight}));
        frame.UpdateNow();
        SurfaceView screen = CurrentBackend().ScreenBuffer();
        EXPECT_EQ(screen.At(270, 150) & 0xFFFFFF, kRight & 0xFFFFFF);
        EXPECT_EQ(screen.At(10, 10) & 0xFFFFFF, kFace & 0xFFFFFF);

        frame.SetTimer(1, 10000, [](Window&, int) { PostQuit(1); });  // give up rather than hang
        pid_t clicker = -1;
        frame.SetTimer(2, 200, [&](Window& w, int id) {
            w.KillTimer(id);
            std::vector<std::string> argv = {"xdotool", "mousemove", "270", "150", "click", "1"};
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            posix_spawnp(&clicker, "xdotool", nullptr, nullptr, args.data(), environ);
        });
        EXPECT_EQ(RunMainLoop(), 0);
        if (clicker > 0) waitpid(clicker, nullptr, 0);
        EXPECT_TRUE(left.seen.empty());
        EXPECT_EQ(right.seen, (std::vector<std::string>{"down 50,50", "up 50,50"}));
    }
    StopWindowSystem();
}

}  // namespace
}  // namespace plat
