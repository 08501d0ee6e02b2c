#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "platform/files/current_directory.h"
#include "platform/gfx/png_writer.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"
#include "private_display.h"
#include "x_display.h"

namespace {

using plat::Point;
using plat::Rect;

constexpr plat::Size kScreen{1600, 1200};  // twice the face both ways
constexpr int kFactor = 2;
const Rect kMoveList{659, 237, 798, 421};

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
    e2e::PrivateDisplay display(kScreen);
    if (!display.Available()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(e2e::ScreenSize(), kScreen);
    TempDir config;
    e2e::GameProcess game(QV_BUILD_DIR "/app", config.path().string());
    ASSERT_TRUE(game.Started());

    // The pointer goes to the far corner, so that its picture lies off the
    // part of the face that is looked at.
    plat::testing::RunProgram({"xdotool", "mousemove", "1599", "1199"});
    const std::optional<plat::Surface> shown = e2e::WaitForFace(e2e::FaceOnScreen(kScreen), 30000);
    ASSERT_TRUE(shown) << "the game did not show its face";
    const plat::Surface& before = *shown;
    // The face covers the screen: no margin of the frame's dark blue.
    EXPECT_NE(before.At(3, 3) & 0xFFFFFF, plat::Rgb(0, 6, 33) & 0xFFFFFF);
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
