#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "board_geometry.h"
#include "game_driver.h"
#include "platform/files/current_directory.h"
#include "platform/gfx/png_writer.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"
#include "x_display.h"

extern char** environ;

namespace {

using plat::Point;
using plat::Rect;

constexpr plat::Size kScreen{1600, 1200};  // twice the face both ways
constexpr int kFactor = 2;
const Rect kMoveList{659, 237, 798, 421};

// An X server of the test's own at the large size, and DISPLAY pointing at
// it while the test runs.
class LargeDisplay {
public:
    LargeDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string size = std::to_string(kScreen.width) + "x" + std::to_string(kScreen.height) + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
                              nullptr};
        if (posix_spawnp(&server_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) server_ = -1;
        close(fds[1]);
        std::string number;
        char c;
        while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        if (const char* d = std::getenv("DISPLAY")) saved_ = d;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        available_ = true;
    }
    ~LargeDisplay() {
        if (saved_)
            setenv("DISPLAY", saved_->c_str(), 1);
        else if (available_)
            unsetenv("DISPLAY");
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    bool Available() const { return available_; }

private:
    pid_t server_ = -1;
    bool available_ = false;
    std::optional<std::string> saved_;
};


// Each face pixel shows as a solid block of the factor's size.
bool BlocksAreSolid(const plat::Surface& shot, const Rect& face_area) {
    for (int y = face_area.top; y < face_area.bottom; ++y)
        for (int x = face_area.left; x < face_area.right; ++x) {
            const plat::Pixel p = shot.At(x * kFactor, y * kFactor);
            for (int dy = 0; dy < kFactor; ++dy)
                for (int dx = 0; dx < kFactor; ++dx)
                    if (shot.At(x * kFactor + dx, y * kFactor + dy) != p) return false;
        }
    return true;
}

// On a screen twice the face's size the game fills it, enlarged with sharp
// pixels, and a real drag in screen pixels plays the move it points at.
TEST(ScaledFaceEndToEnd, LargeScreenShowsTheFaceEnlargedAndTakesInputThere) {
    // The first run shows the perspective board with White below.
    const e2e::BoardGeometry geometry;
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    const Point e2 = geometry.centres[0][0].at(52), e4 = geometry.centres[0][0].at(36);
    LargeDisplay display;
    if (!display.Available()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(e2e::ScreenSize(), kScreen);
    TempDir config;
    e2e::GameProcess game(QV_BUILD_DIR "/app", config.path().string());
    ASSERT_TRUE(game.Started());

    // The face covers the screen: no margin of the frame's dark blue.
    std::optional<plat::Surface> shown;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !shown && std::chrono::steady_clock::now() < end;) {
        plat::Surface s = e2e::CaptureScreen(kScreen);
        if ((s.At(3, 3) & 0xFFFFFF) != 0 && (s.At(3, 3) & 0xFFFFFF) != (plat::Rgb(0, 6, 33) & 0xFFFFFF))
            shown = std::move(s);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(shown) << "the game did not show its face";
    // The pointer goes to the far corner, so that its picture lies off the
    // part of the face that is looked at.
    plat::testing::RunProgram({"xdotool", "mousemove", "1599", "1199"});
    std::this_thread::sleep_for(std::chrono::seconds(4));  // past the splash
    const plat::Surface before = e2e::CaptureScreen(kScreen);
    plat::WritePng(QV_BUILD_DIR "/gallery/e2e_scaled_start.png", before.View());
    EXPECT_TRUE(BlocksAreSolid(before, {0, 0, 780, 580}));

    auto on_screen = [](Point face) { return Point{face.x * kFactor + 1, face.y * kFactor + 1}; };
    e2e::Drag(on_screen(e2), on_screen(e4));
    const Rect first_row{(kMoveList.left + 20) * kFactor, (kMoveList.top + 5) * kFactor,
                         (kMoveList.left + 120) * kFactor, (kMoveList.top + 21) * kFactor};
    bool listed = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !listed && std::chrono::steady_clock::now() < end;) {
        listed = e2e::Difference(before, e2e::CaptureScreen(kScreen), first_row) > 2.0;
        if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(listed) << "the drag in screen pixels did not play e2-e4";
    plat::testing::RunProgram({"xdotool", "mousemove", "1599", "1199"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const plat::Surface after = e2e::CaptureScreen(kScreen);
    plat::WritePng(QV_BUILD_DIR "/gallery/e2e_scaled_e4.png", after.View());
    EXPECT_TRUE(BlocksAreSolid(after, {148, 11, 658, 547}));
}

}  // namespace
