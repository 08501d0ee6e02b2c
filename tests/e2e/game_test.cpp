#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <thread>

#include "app/document/chess.h"
#include "app/board/display.h"
#include "board_geometry.h"
#include "face_on_screen.h"
#include "game_driver.h"
#include "platform/files/current_directory.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_writer.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"
#include "toolkit/picture/skin_image.h"
#include "x_display.h"

namespace {

using plat::Point;
using plat::Rect;

constexpr plat::Size kFace{800, 600};
const Rect kBoardArea{148, 11, 658, 547};
const Rect kMoveList{659, 237, 798, 421};
const std::string kGallery = QV_BUILD_DIR "/gallery";
// A glyph or a piece, not noise.
constexpr int kChangedEnough = 40;

// a8 = 0 ... h1 = 63.
engine::Square Sq(const char* name) { return engine::Square((8 - (name[1] - '0')) * 8 + (name[0] - 'a')); }

// Pixels of the area that differ clearly between two captures: a piece or
// two moving on the whole board changes the mean only a little.
int ChangedPixels(const plat::Surface& a, const plat::Surface& b, const Rect& area) {
    const Rect r = area.Intersect(a.Bounds()).Intersect(b.Bounds());
    int changed = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const plat::Pixel p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
            if (d > 60) ++changed;
        }
    return changed;
}

plat::Size PictureSize(const char* name) {
    tk::CSkinImage picture;
    picture.LoadJpegResource(name);
    return picture.GetSize();
}

class GameEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(kGallery);
        screen = e2e::ScreenSize();
        ASSERT_GE(screen.width, kFace.width);
        ASSERT_GE(screen.height, kFace.height);
        face.emplace(screen);
    }

    // The game enlarges its face on a screen larger than it.
    Rect OnScreen(const Rect& face_area) const { return face->ToScreen(face_area); }
    Point OnScreen(Point face_point) const { return face->ToScreen(face_point); }
    // The middle of a face button or a dialog button at its place.
    Point ButtonCentre(const char* name, Point face_place) const {
        const plat::Size s = PictureSize(name);
        return OnScreen(face_place + Point{s.width / 2, s.height / 2});
    }
    plat::Surface Shot() { return e2e::CaptureScreen(screen); }
    void Save(const plat::Surface& shot, const std::string& name) {
        plat::WritePng(kGallery + "/" + name + ".png", shot.View());
    }
    // Waits until `area` differs from `before`; the capture at that moment.
    std::optional<plat::Surface> WaitForChange(const plat::Surface& before, const Rect& area, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            plat::Surface now = Shot();
            if (ChangedPixels(before, now, area) > kChangedEnough) return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return std::nullopt;
    }
    // Rows of the move list that show a move: those that differ from the
    // empty list of the first capture.
    int ListedMoves(const plat::Surface& shot) const {
        int rows = 0;
        for (int i = 0; i < kListRows; ++i) {
            const Rect row{kMoveList.left + 20, kMoveList.top + 5 + i * 17, kMoveList.left + 120,
                           kMoveList.top + 5 + i * 17 + 16};
            if (e2e::Difference(*empty_list, shot, OnScreen(row)) > 2.0) ++rows;
        }
        return rows;
    }
    // Waits until the list shows at least `rows` moves.
    bool WaitForListed(int rows, int timeout_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            if (ListedMoves(Shot()) >= rows) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        return false;
    }
    // Plays the first of the moves the position allows by dragging it, and
    // waits for the engine's answer: the list shows the player's move, then
    // the engine's.
    bool PlayAndAwaitReply(int flat, int turned, const std::vector<std::pair<const char*, const char*>>& moves) {
        const int listed = ListedMoves(Shot());
        for (const auto& [from, to] : moves) {
            e2e::Drag(OnScreen(geometry.centres[flat][turned][Sq(from).Value()]),
                      OnScreen(geometry.centres[flat][turned][Sq(to).Value()]));
            if (!WaitForListed(listed + 1, 4000)) continue;  // refused: the piece went back
            if (!WaitForListed(listed + 2, 20000)) return false;
            // A notice after the answer ("Check!") holds input for its 1.75 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            return true;
        }
        return false;
    }

    static constexpr int kListRows = 10;
    std::optional<plat::Surface> empty_list;
    // Keeps the screen of a failed step for whoever looks into it.
    bool Kept(bool ok, const std::string& step) {
        if (!ok) {
            Save(Shot(), "e2e_failed_" + step);
            std::this_thread::sleep_for(std::chrono::seconds(3));
            Save(Shot(), "e2e_failed_" + step + "_later");
            e2e::Click(OnScreen(Point{400, 300}));
            std::this_thread::sleep_for(std::chrono::seconds(1));
            Save(Shot(), "e2e_failed_" + step + "_after_click");
        }
        return ok;
    }

    plat::Size screen;
    std::optional<e2e::FaceOnScreen> face;
    e2e::BoardGeometry geometry;
};

// A player's session: the game starts from the build, moves are dragged on
// the perspective and the flat board, either way up, and the engine answers;
// a move pair is taken back, a hint shown and accepted, and the game left
// through its exit dialog. Each step is kept in the gallery.
TEST_F(GameEndToEnd, PlayerDragsMovesTakesBackTakesAHintAndLeaves) {
    const plat::testing::XDisplay& display = plat::testing::XDisplay::Shared();
    if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
    plat::testing::DisplayLock lock(display);
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    TempDir config;
    e2e::GameProcess game(QV_BUILD_DIR "/app", config.path().string());
    ASSERT_TRUE(game.Started());

    // The face appears: the margin in the frame's dark blue, the board painted.
    std::optional<plat::Surface> start;
    plat::Surface s;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!start && std::chrono::steady_clock::now() < give_up) {
        s = Shot();
        const Point middle = OnScreen(Point{400, 300});
        if ((s.At(2, 2) & 0xFFFFFF) == (plat::Rgb(0, 6, 33) & 0xFFFFFF) &&
            (s.At(middle.x, middle.y) & 0xFFFFFF) != (plat::Rgb(0, 6, 33) & 0xFFFFFF))
            start = s;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!start) Save(s, "e2e_00_no_face");
    ASSERT_TRUE(start) << "the game did not show its face";
    // The splash picture holds the middle of the face for its three seconds
    // when the game's folder has one.
    if (std::filesystem::exists(QV_BUILD_DIR "/app/logo.jpg")) {
        Save(*start, "e2e_00_splash");
        WaitForChange(*start, OnScreen(Rect{390, 290, 410, 310}), 8000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    empty_list = Shot();
    Save(*empty_list, "e2e_01_start_perspective");

    ASSERT_TRUE(Kept(PlayAndAwaitReply(0, 0, {{"e2", "e4"}}), "perspective"));
    Save(Shot(), "e2e_02_perspective_e4_answered");

    e2e::Click(ButtonCentre("2D_3D_VIEW", {44, 339}));
    ASSERT_TRUE(Kept(PlayAndAwaitReply(1, 0, {{"d2", "d4"}, {"d2", "d3"}, {"c2", "c3"}, {"b1", "c3"}, {"c1", "d2"}}),
                     "flat"));
    Save(Shot(), "e2e_03_flat_answered");

    e2e::Click(ButtonCentre("ROTATE_BOARD", {44, 367}));
    ASSERT_TRUE(Kept(PlayAndAwaitReply(1, 1, {{"g1", "f3"}, {"c2", "c3"}, {"b1", "c3"}, {"b1", "d2"}, {"c1", "d2"},
                                              {"d1", "d2"}, {"e1", "e2"}}),
                     "flat_turned"));
    Save(Shot(), "e2e_04_flat_turned_answered");

    e2e::Click(ButtonCentre("2D_3D_VIEW", {44, 339}));
    ASSERT_TRUE(Kept(PlayAndAwaitReply(0, 1, {{"b1", "c3"}, {"h2", "h3"}, {"a2", "a3"}, {"c2", "c3"}, {"b1", "d2"},
                                              {"c1", "d2"}, {"d1", "d2"}, {"e1", "e2"}, {"e1", "f1"}}),
                     "perspective_turned"));
    plat::Surface before = Shot();
    Save(before, "e2e_05_perspective_turned_answered");

    // Take back: the board goes back a move pair.
    e2e::Click(ButtonCentre("UNDO_MOVE", {696, 431}));
    ASSERT_TRUE(Kept(WaitForChange(before, OnScreen(kBoardArea), 20000).has_value(), "take_back"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Save(Shot(), "e2e_06_taken_back");

    // Hint: ACCEPT, in its normal look, takes SHOW_HINT's place once the hint is ready.
    tk::CSkinImage accept_look;
    accept_look.LoadJpegResource("ACCEPT_");
    auto accept_shown = [&](const plat::Surface& shot) {
        return face->PictureDistance(shot, accept_look.AsSurface(), Point{696, 493}) < 4.0;
    };
    e2e::Click(ButtonCentre("SHOW_HINT", {696, 493}));
    e2e::MoveAway();
    bool hinted = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !hinted && std::chrono::steady_clock::now() < end;) {
        hinted = accept_shown(Shot());
        if (!hinted) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_TRUE(Kept(hinted, "hint"));
    Save(Shot(), "e2e_07_hint");
    // Accepting plays the hint: the move list, cut back to it, is one row
    // shorter until the engine's answer fills it again, or, caught later, ends
    // in other moves than before.
    before = Shot();
    const int rows = ListedMoves(before);
    const Rect last_rows{kMoveList.left + 20, kMoveList.top + 5 + (rows - 2) * 17, kMoveList.left + 120,
                         kMoveList.top + 5 + rows * 17};
    e2e::Click(ButtonCentre("ACCEPT", {696, 493}));
    bool shorter = false, answered = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !answered && std::chrono::steady_clock::now() < end;) {
        const plat::Surface now = Shot();
        const int listed = ListedMoves(now);
        shorter = shorter || listed < rows;
        answered = listed >= rows && (shorter || ChangedPixels(before, now, OnScreen(last_rows)) > kChangedEnough);
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(Kept(answered, "hint_accepted"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    Save(Shot(), "e2e_08_hint_accepted");

    // The new-game choice, cancelled: the game goes on.
    const Point dialog_place{280, 140};
    before = Shot();
    e2e::Click(ButtonCentre("NEW_GAME", {696, 160}));
    ASSERT_TRUE(Kept(
        WaitForChange(before, OnScreen(Rect::FromSize(dialog_place, PictureSize("BLACK_WHITE"))), 10000).has_value(),
        "new_game_dialog"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const plat::Surface new_game_shot = Shot();
    Save(new_game_shot, "e2e_09_new_game_dialog");
    e2e::Click(ButtonCentre("NEW_CANCEL", dialog_place + Point{106, 246}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Exit through the dialog: the program ends by itself.
    before = Shot();
    e2e::Click(ButtonCentre("EXIT", {696, 203}));
    ASSERT_TRUE(Kept(
        WaitForChange(before, OnScreen(Rect::FromSize(dialog_place, PictureSize("EXITDLG"))), 10000).has_value(),
        "exit_dialog"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const plat::Surface exit_shot = Shot();
    Save(exit_shot, "e2e_10_exit_dialog");

    // The two dialogs of the frame side by side.
    const Rect new_game_area = OnScreen(Rect::FromSize(dialog_place, PictureSize("BLACK_WHITE")));
    const Rect exit_area = OnScreen(Rect::FromSize(dialog_place, PictureSize("EXITDLG")));
    constexpr int kGap = 16;
    plat::Surface sheet({exit_area.Width() + new_game_area.Width() + 3 * kGap,
                         std::max(exit_area.Height(), new_game_area.Height()) + 2 * kGap},
                        plat::Rgb(0, 6, 33));
    plat::Canvas canvas(sheet);
    plat::Copy(canvas, {kGap, kGap}, exit_shot.View(), exit_area);
    plat::Copy(canvas, {2 * kGap + exit_area.Width(), kGap}, new_game_shot.View(), new_game_area);
    Save(sheet, "dialogs_exit_new_game");

    e2e::Click(ButtonCentre("OK_EXIT", dialog_place + Point{57, 74}));
    EXPECT_EQ(game.WaitForExit(10000), 0);
}

}  // namespace
