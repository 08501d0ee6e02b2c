// The game's first screen on today's common desktops, each beside how it
// was shown before fractional enlarging (the face one to one and centred,
// or doubled where the screen holds it twice), written to
// <build>/gallery/scaled_<size>.png for review by eye at full size. Each
// screen must be the one-to-one face enlarged by the game's own factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "game_on_own_screen.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/png_writer.h"
#include "platform/ui/whole_scale.h"
#include "private_display.h"
#include "screen_waits.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::Size;

constexpr plat::Pixel kMargin = plat::Rgb(0, 6, 33);

// The game's first screen, past its splash, on a private screen of `size`.
std::optional<plat::Surface> FirstScreen(Size size) {
    const e2e::GameOnOwnScreen game(size);
    if (!game.Started()) return std::nullopt;
    const e2e::FaceOnScreen face(size);
    if (!e2e::WaitForFace(face, 30000)) return std::nullopt;
    // The face is known before the board on it is drawn whole: a busy
    // machine shows it in steps.
    return e2e::WaitForStill(size, face.ToScreen(Rect::FromSize(e2e::FaceOnScreen::kFace)), e2e::milliseconds(30000));
}

// The face as the game showed it before: one to one and centred, or
// enlarged by a whole factor where the screen holds it twice both ways.
plat::Surface Before(const plat::Surface& face, Size screen) {
    const int factor = std::max(1, std::min(screen.width / face.Width(), screen.height / face.Height()));
    const Size desktop{screen.width / factor, screen.height / factor};
    plat::Surface frame(desktop, kMargin);
    plat::Canvas canvas(frame);
    plat::Copy(canvas, {(desktop.width - face.Width()) / 2, (desktop.height - face.Height()) / 2}, face.View(),
               face.Bounds());
    plat::Surface shown(screen, kMargin);
    plat::ScaleCopy(frame.View(), shown.View(), frame.Bounds(), factor);
    return shown;
}

plat::Surface SideBySide(const plat::Surface& left, const plat::Surface& right) {
    constexpr int kGap = 16;
    plat::Surface both({left.Width() + kGap + right.Width(), std::max(left.Height(), right.Height())},
                       plat::Rgb(255, 255, 255));
    plat::Canvas canvas(both);
    plat::Copy(canvas, {0, 0}, left.View(), left.Bounds());
    plat::Copy(canvas, {left.Width() + kGap, 0}, right.View(), right.Bounds());
    return both;
}

TEST(ScaledGallery, CommonDesktopsShowTheFaceEnlargedByTheirFactor) {
    if (!e2e::PrivateDisplay(Size{64, 64}).Available()) GTEST_SKIP() << "no Xvfb";
    std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
    const std::optional<plat::Surface> one_to_one = FirstScreen(e2e::FaceOnScreen::kFace);
    ASSERT_TRUE(one_to_one) << "the game did not show its face at 800 x 600";
    for (Size screen : {Size{1366, 768}, Size{1920, 1080}, Size{2560, 1440}}) {
        const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        const std::optional<plat::Surface> now = FirstScreen(screen);
        ASSERT_TRUE(now) << "the game did not show its face at " << name;
        plat::WritePng(QV_BUILD_DIR "/gallery/scaled_" + name + ".png",
                       SideBySide(Before(*one_to_one, screen), *now).View());
        const e2e::FaceOnScreen face(screen);
        // Only the clocks' seconds may differ between the two runs.
        EXPECT_LT(face.PictureDistance(*now, *one_to_one, {0, 0}), 1.0) << name;
        EXPECT_EQ(face.ToScreen(Rect::FromSize(e2e::FaceOnScreen::kFace)).Height(), screen.height) << name;
    }
}

}  // namespace
