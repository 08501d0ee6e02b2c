#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "screen_waits.h"
#include "temp_dir.h"
#include "toolkit/picture/skin_image.h"
#include "x_display.h"

namespace {

namespace fs = std::filesystem;
using plat::Point;
using plat::Rect;

const Rect kBoardArea{148, 11, 658, 547};
// There only to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kDeadline{60000};

// The game's folder as built, but without its clip module (and without the
// splash, which is not what this is about): the program is a copy, so it
// looks for the module beside itself here.
void MakeFolderWithoutClipModule(const fs::path& folder) {
    const fs::path built = QV_BUILD_DIR "/app";
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name == "quorvel-clips.so" || name == "logo.jpg") continue;
        if (name == "quorvel")
            fs::copy_file(entry.path(), folder / name);
        else
            fs::create_symlink(entry.path(), folder / name);
    }
}

Point Centre(const char* button, Point face_place, const e2e::FaceOnScreen& face) {
    tk::CSkinImage picture;
    picture.LoadJpegResource(button);
    return face.ToScreen(face_place + Point{picture.GetSize().width / 2, picture.GetSize().height / 2});
}

int ChangedPixels(const plat::Surface& a, const plat::Surface& b, const Rect& area) {
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) changed += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
    return changed;
}

// A stand-in for the desktop's opener that writes its argument to a file.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$1\" > \"$QV_ARGS_OUT.tmp\"\n"
    "/bin/mv \"$QV_ARGS_OUT.tmp\" \"$QV_ARGS_OUT\"\n";

// The video libraries are loaded only for a clip: without the clip module
// the game starts, plays, and its rules clip falls back to the help page.
TEST(NoClipDecoder, TheGameStartsPlaysAndShowsTheHelpPageInsteadOfTheClip) {
    const plat::testing::XDisplay& display = plat::testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    plat::testing::DisplayLock lock(display);
    e2e::BoardGeometry geometry;
    ASSERT_FALSE(geometry.Empty());
    TempDir dir;
    const fs::path folder = dir / "game";
    fs::create_directories(folder);
    MakeFolderWithoutClipModule(folder);
    // A rules clip that would play, were there a decoder.
    fs::copy_file(QV_BUILD_DIR "/tests/media/clip.avi", folder / "rules.avi");
    fs::create_directories(dir / "bin");
    dir.Write("bin/xdg-open", kRecorder);
    chmod((dir / "bin/xdg-open").c_str(), 0755);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    setenv("QV_ARGS_OUT", (dir / "args.txt").c_str(), 1);
    TempDir config;
    e2e::GameProcess game(folder.string(), config.path().string());
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(game.Started());

    const e2e::FaceOnScreen face(e2e::ScreenSize());
    ASSERT_TRUE(e2e::WaitForFace(face, kDeadline.count())) << "the game did not show its face";

    e2e::Click(Centre("RULES_HELP", {44, 481}, face));
    EXPECT_TRUE(e2e::WaitUntil([&] { return fs::exists(dir / "args.txt"); }, kDeadline)) << "no opener was started";
    EXPECT_EQ(ReadWholeFile(dir / "args.txt"), (folder / "help/help.html").string() + "\n");

    // The game plays on: a dragged pawn leaves its square.
    const plat::Surface before = e2e::CaptureScreen(face.Screen());
    e2e::Drag(face.ToScreen(geometry.centres[0][0].at(52)), face.ToScreen(geometry.centres[0][0].at(36)));  // e2-e4
    EXPECT_TRUE(e2e::WaitForScreen(
        face.Screen(),
        [&](const plat::Surface& now) { return ChangedPixels(before, now, face.ToScreen(kBoardArea)) > 200; },
        kDeadline))
        << "the pawn did not leave its square";
    unsetenv("QV_ARGS_OUT");
}

}  // namespace
