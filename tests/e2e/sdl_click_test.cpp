/*
 * Drives the SDL backend with input made by xdotool and checks what the windows recorded. Each
 * test takes the display lock, starts the window system, opens its windows and runs the main loop,
 * in which timers launch xdotool. The last expected event quits the loop with 0, and a 30-second
 * timer quits it with 1. The windows live in an inner block so that they are gone before
 * StopWindowSystem runs.
 */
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

// Runs a program without waiting for it (the loop must keep running meanwhile).
pid_t Start(std::vector<std::string> argv) {
    // The array must end with a null pointer. Its entries point into argv, which is taken by value
    // and so lives until the spawn has returned.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// Records presses and releases in its own coordinates. The release ends the loop, so a press
// without one runs into the time limit.
struct Panel : Window {
    std::vector<std::string> seen;
    void OnButtonDown(Point p, unsigned) override { seen.push_back("down " + Text(p)); }
    void OnButtonUp(Point p, unsigned) override {
        seen.push_back("up " + Text(p));
        RequestQuit(0);
    }
    static std::string Text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

// The real backend under X: the window opens, shows what was painted, and
// a click made by xdotool reaches the child under the pointer.
TEST(SdlEndToEnd, WindowDrawsAndARealClickReachesTheRightChild) {
    const testing::XDisplay& display = testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    testing::DisplayLock lock(display);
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
        // Only the low 24 bits are compared, leaving the top byte out. (270, 150) lies in the
        // right panel, (10, 10) on the bare frame.
        EXPECT_EQ(screen.At(270, 150) & 0xFFFFFF, kRight & 0xFFFFFF);
        EXPECT_EQ(screen.At(10, 10) & 0xFFFFFF, kFace & 0xFFFFFF);

        frame.StartTimer(1, 30000, [](Window&, int) { RequestQuit(1); });  // give up rather than hang
        pid_t clicker = -1;
        frame.StartTimer(2, 200, [&](Window& w, int id) {
            // Stopping the timer from its own callback makes it fire once, so a single click is
            // sent.
            w.StopTimer(id);
            clicker = Start({"xdotool", "mousemove", "270", "150", "click", "1"});
        });
        EXPECT_EQ(RunMainLoop(), 0);
        // The check matters: waitpid with -1 waits for any child, which could be an Xvfb that this
        // process started and that is still running.
        if (clicker > 0) waitpid(clicker, nullptr, 0);
        EXPECT_TRUE(left.seen.empty());
        // The panel's corner is at (220, 100), so the screen point (270, 150) arrives as 50,50.
        EXPECT_EQ(right.seen, (std::vector<std::string>{"down 50,50", "up 50,50"}));
    }
    StopWindowSystem();
}

// Keeps key-downs and characters in one list, so their order relative to each other is checked
// too. Character 13 ends the loop, so Return has to be the last key sent.
struct Typist : Window {
    std::vector<std::string> seen;
    void OnKeyDown(Key key, unsigned) override { seen.push_back("key " + std::to_string(int(key))); }
    void OnChar(int c) override {
        seen.push_back("char " + std::to_string(c));
        if (c == 13) RequestQuit(0);
    }
};

// Real key presses: typed text arrives as characters after its key-downs,
// Enter as key 13 with character 13, and Ctrl+H as the key 'H' with
// character 8 (what accelerators and edits rely on).
TEST(SdlEndToEnd, RealKeysArriveAsKeyDownsAndCharacters) {
    const testing::XDisplay& display = testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    testing::DisplayLock lock(display);
    StartWindowSystem(std::make_unique<SdlBackend>("Chess"));
    {
        Typist frame;
        ASSERT_TRUE(frame.Create({nullptr, Rect::FromSize(DesktopSize()), 0, "Chess", kStyleVisible, kFace}));
        frame.UpdateNow();
        frame.StartTimer(1, 30000, [](Window&, int) { RequestQuit(1); });
        pid_t typist = -1;
        frame.StartTimer(2, 200, [&](Window& w, int id) {
            w.StopTimer(id);
            typist = Start({"xdotool", "mousemove", "50", "50", "type", "--delay", "20", "aB"});
        });
        frame.StartTimer(3, 1500, [&](Window& w, int id) {
            w.StopTimer(id);
            // Waiting for the first xdotool before starting the second keeps the two from mixing
            // their keys. The variable is then reused, so the wait after the loop is for the
            // second one.
            if (typist > 0) waitpid(typist, nullptr, 0);
            typist = Start({"xdotool", "key", "--delay", "20", "ctrl+h", "Return"});
        });
        EXPECT_EQ(RunMainLoop(), 0);
        if (typist > 0) waitpid(typist, nullptr, 0);
        std::vector<std::string> keys;
        for (const std::string& s : frame.seen)
            if (s != "key 320") keys.push_back(s);  // Shift's own key-down
        // Key codes name the key and not the letter: a gives key 65 with character 97, B gives key
        // 66 with character 66. Key 321 is Ctrl's own key-down, which has no character.
        EXPECT_EQ(keys, (std::vector<std::string>{"key 65", "char 97", "key 66", "char 66", "key 321", "key 72",
                                                  "char 8", "key 13", "char 13"}));
    }
    StopWindowSystem();
}

}  // namespace
}  // namespace plat
