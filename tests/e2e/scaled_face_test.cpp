#include <gtest/gtest.h>

#include <optional>

#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "game_on_own_screen.h"
#include "move_list_on_screen.h"
#include "platform/gfx/png_writer.h"
#include "screen_waits.h"
#include "x_display.h"

namespace {

using plat::Point;
using plat::Rect;

constexpr plat::Size kScreen{1600, 1200};  // twice the face both ways
constexpr int kFactor = 2;
const Rect kBoardArea{148, 11, 658, 547};
// There only to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kDeadline{60000};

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
    const e2e::GameOnOwnScreen game(kScreen);
    if (!game.DisplayAvailable()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(e2e::ScreenSize(), kScreen);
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
    const e2e::MoveListOnScreen list(e2e::FaceOnScreen(kScreen), before);
    e2e::Drag(on_screen(e2), on_screen(e4));
    plat::testing::RunProgram({"xdotool", "mousemove", "1599", "1199"});
    ASSERT_TRUE(e2e::WaitForScreen(
        kScreen, [&](const plat::Surface& s) { return list.Listed(s) >= 1; }, kDeadline))
        << "the drag in screen pixels did not play e2-e4";
    // The engine's answer, and the board at rest after it.
    ASSERT_TRUE(e2e::WaitForScreen(
        kScreen, [&](const plat::Surface& s) { return list.Listed(s) >= 2; }, kDeadline))
        << "the engine did not answer";
    const auto after = e2e::WaitForStill(kScreen, e2e::FaceOnScreen(kScreen).ToScreen(kBoardArea), kDeadline);
    ASSERT_TRUE(after);
    plat::WritePng(QV_BUILD_DIR "/gallery/e2e_scaled_e4.png", after->View());
    EXPECT_TRUE(BlocksAreSolid(*after, kBoardArea));
}

}  // namespace
