/*
 * Polls screen captures until the game's face is visible with no splash over it. The centre pixel
 * tells whether the game has painted, and a comparison with the splash picture tells whether that
 * is still up.
 */
#include "face_shown.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "game_driver.h"
#include "toolkit/picture/skin_image.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

constexpr plat::Pixel kMargin = plat::Rgb(0, 6, 33) & 0xFFFFFF;
// A splash missed between two captures is waited for no longer than this.
constexpr auto kSplashAtMost = std::chrono::seconds(10);

bool SplashShown(const FaceOnScreen& face, const plat::Surface& shot) {
    // Loaded on the first call and kept for later ones. Without the file the image stays empty and
    // no capture counts as a splash.
    static const tk::CSkinImage logo = [] {
        tk::CSkinImage image;
        if (std::filesystem::exists(QV_BUILD_DIR "/app/logo.jpg")) image.LoadJpegFile(QV_BUILD_DIR "/app/logo.jpg");
        return image;
    }();
    if (logo.empty()) return false;
    const plat::Surface& picture = logo.AsSurface();
    const plat::Point at{(FaceOnScreen::kFace.width - picture.Width()) / 2,
                         (FaceOnScreen::kFace.height - picture.Height()) / 2};
    return face.PictureDistance(shot, picture, at) < 4.0;
}

}  // namespace

std::optional<plat::Surface> WaitForFace(const FaceOnScreen& face, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // max() means the clock for a missed splash has not started. It starts at the first capture
    // that shows something: shown at 2 s with no splash seen, the face is accepted after 12 s.
    auto splash_by = Clock::time_point::max();
    // With no splash file there is nothing to wait for, so the first capture that shows the face
    // is returned.
    bool splash_seen = !std::filesystem::exists(QV_BUILD_DIR "/app/logo.jpg");
    const plat::Point middle =
        face.ToScreen(plat::Point{FaceOnScreen::kFace.width / 2, FaceOnScreen::kFace.height / 2});
    while (Clock::now() < end) {
        plat::Surface shot = CaptureScreen(face.Screen());
        const plat::Pixel centre = shot.At(middle.x, middle.y) & 0xFFFFFF;
        const bool shown = centre != kMargin && centre != 0;
        if (shown && splash_by == Clock::time_point::max()) splash_by = Clock::now() + kSplashAtMost;
        const bool splash = shown && SplashShown(face, shot);
        splash_seen = splash_seen || splash;
        if (shown && !splash && (splash_seen || Clock::now() > splash_by)) return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return std::nullopt;
}

}  // namespace e2e
