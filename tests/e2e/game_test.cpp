// A player's session with the real game under X: moves dragged on the
// perspective and the flat board, either way up, each answered by the
// engine; a move pair taken back, a hint shown and accepted, the new-game
// choice cancelled and the game left through its exit dialog. Every step
// waits on what the screen shows; each step's screen is kept in the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "move_list_on_screen.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/png_writer.h"
#include "screen_waits.h"
#include "temp_dir.h"
#include "toolkit/picture/skin_image.h"
#include "x_display.h"

namespace {

using e2e::milliseconds;
using plat::Point;
using plat::Rect;

const std::string kGallery = QV_BUILD_DIR "/gallery";
const Rect kBoardArea{148, 11, 658, 547};
// The view that shows the move count and the last move.
const Rect kLastMove{77, 112, 142, 134};
const Point kDialogPlace{280, 140};
// The face buttons the session uses, at their places.
const std::map<std::string, Point> kFaceButtons = {
    {"NEW_GAME", {696, 160}}, {"EXIT", {696, 203}},       {"UNDO_MOVE", {696, 431}}, {"SHOW_HINT", {696, 493}},
    {"ACCEPT", {696, 493}},   {"PREFERENCES", {44, 241}}, {"2D_3D_VIEW", {44, 339}}, {"ROTATE_BOARD", {44, 367}},
};
// The button whose hover glow shows that the game has dealt with a drop.
constexpr const char* kWitness = "PREFERENCES";
// A picture shown where it belongs, as the enlargement shows it.
constexpr double kPictureShown = 4.0;

// Deadlines, there only to fail instead of hanging on a busy machine.
constexpr milliseconds kStartDeadline{60000};
constexpr milliseconds kInputDeadline{30000};
constexpr milliseconds kEngineDeadline{120000};

enum class Look { kPerspective = 0, kFlat = 1 };
enum class Below { kWhite = 0, kBlack = 1 };

// a8 = 0 ... h1 = 63.
int Sq(std::string_view name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

// "e2e4 d2d3" as (from, to) pairs.
std::vector<std::pair<std::string, std::string>> Moves(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> moves;
    std::istringstream in{std::string(text)};
    for (std::string m; in >> m;) moves.emplace_back(m.substr(0, 2), m.substr(2, 2));
    return moves;
}

plat::Surface Picture(const std::string& name) {
    tk::CSkinImage picture;
    picture.LoadJpegResource(name.c_str());
    return picture.AsSurface();
}

class GameEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const plat::testing::XDisplay& display = plat::testing::XDisplay::Shared();
        if (!display.Available()) GTEST_SKIP() << "no X display and no Xvfb";
        lock_.emplace(display);
        ASSERT_FALSE(geometry_.Empty()) << "the board view could not be made here";
        screen_ = e2e::ScreenSize();
        ASSERT_GE(screen_.width, e2e::FaceOnScreen::kFace.width);
        ASSERT_GE(screen_.height, e2e::FaceOnScreen::kFace.height);
        face_.emplace(screen_);
        std::filesystem::create_directories(kGallery);
    }
    // The screen of a failed step, and what followed it, for whoever looks into it.
    void TearDown() override {
        if (!HasFailure() || !face_) return;
        const plat::Surface failed = Shot();
        Keep(failed, "e2e_failed_" + step_);
        if (auto later = e2e::WaitForChange(screen_, failed, OnScreen(Rect{0, 0, 800, 600}), milliseconds{5000}))
            Keep(*later, "e2e_failed_" + step_ + "_later");
    }

    // The steps of the session, each as the player takes it.

    // The game starts from the build; its face shows, the splash has gone.
    void StartGame() {
        step_ = "start";
        game_.emplace(QV_BUILD_DIR "/app", config_.path().string());
        ASSERT_TRUE(game_->Started());
        const std::optional<plat::Surface> shown = e2e::WaitForFace(*face_, kStartDeadline.count());
        ASSERT_TRUE(shown) << "the game did not show its face";
        list_.emplace(*face_, *shown);
        Keep(*shown, "e2e_01_start_perspective");
    }

    // Drags the first of the candidate moves that the game takes and waits
    // for the engine's answer: the list shows the move, then the answer.
    void PlayAndAwaitReply(Look look, Below below, std::string_view candidates, const std::string& name) {
        step_ = name;
        const int listed = list_->Listed(Shot());
        for (const auto& [from, to] : Moves(candidates)) {
            const std::optional<bool> taken = DragMove(look, below, from, to, listed);
            ASSERT_TRUE(taken) << from << "-" << to << ": the game neither took the drop nor put the piece back";
            if (!*taken) continue;
            ASSERT_TRUE(WaitForListed(listed + 2)) << "the engine did not answer " << from << "-" << to;
            Keep(Shot(), name);
            return;
        }
        FAIL() << "the game took none of " << candidates;
    }

    void SwitchBetweenPerspectiveAndFlat() { ClickFaceButton("2D_3D_VIEW"); }
    void TurnTheBoard() { ClickFaceButton("ROTATE_BOARD"); }

    // The board goes back a move pair: the last move shown is an earlier one.
    void TakeBackMovePair() {
        step_ = "take_back";
        const plat::Surface& before = before_take_back_.emplace(Shot());
        ClickFaceButton("UNDO_MOVE");
        ASSERT_TRUE(e2e::WaitForScreen(
            screen_,
            [&](const plat::Surface& now) {
                return e2e::ChangedPixels(before, now, OnScreen(kLastMove)) > 0 &&
                       e2e::ChangedPixels(before, now, OnScreen(kBoardArea)) > 0;
            },
            kInputDeadline))
            << "the board and the last move did not go back";
        Keep(Shot(), "e2e_06_taken_back");
    }

    // ACCEPT, in its normal look, takes SHOW_HINT's place once the hint is ready.
    void ShowHint() {
        step_ = "hint";
        ClickFaceButton("SHOW_HINT");
        e2e::MoveAway();
        const auto hinted = e2e::WaitForScreen(
            screen_, [&](const plat::Surface& s) { return Shows(s, "ACCEPT_", kFaceButtons.at("ACCEPT")); },
            kEngineDeadline);
        ASSERT_TRUE(hinted) << "no hint was offered";
        Keep(*hinted, "e2e_07_hint");
    }

    // Accepting plays the hint, the list cut back to it, and the engine
    // answers: the list is as long again and the last move shown another.
    // The answer may repeat the moves taken back; the list, cut back, is
    // then seen shorter, or the last move shown is the one before the take-back.
    void AcceptHint() {
        step_ = "hint_accepted";
        const plat::Surface before = Shot();
        const int rows = list_->Listed(before);
        ClickFaceButton("ACCEPT");
        e2e::MoveAway();
        const Rect watched = list_->Rows(0, e2e::MoveListOnScreen::kRowsLooked).Union(OnScreen(kLastMove));
        std::optional<plat::Surface> last;
        bool shorter = false;
        const auto answered = e2e::WaitForScreen(
            screen_,
            [&](const plat::Surface& now) {
                // Two captures alike: the list and the last move read from one frame.
                const bool still = last && e2e::ChangedPixels(*last, now, watched) == 0;
                last = now;
                const int listed = list_->Listed(now);
                shorter = shorter || listed < rows;
                if (!still || listed != rows || e2e::ChangedPixels(before, now, OnScreen(kLastMove)) == 0) return false;
                return shorter || e2e::ChangedPixels(before, now, list_->Rows(rows - 2, 2)) > 0 ||
                       e2e::ChangedPixels(*before_take_back_, now, OnScreen(kLastMove)) == 0;
            },
            kEngineDeadline);
        ASSERT_TRUE(answered) << "the hint was not played and answered";
        Keep(*answered, "e2e_08_hint_accepted");
    }

    // The new-game choice, cancelled: the game goes on.
    void OpenAndCancelNewGame() {
        step_ = "new_game_dialog";
        new_game_shot_ = OpenDialog("NEW_GAME", "NEW_CANCEL", {106, 246});
        ASSERT_TRUE(new_game_shot_) << "the new-game dialog did not show";
        Keep(*new_game_shot_, "e2e_09_new_game_dialog");
        ASSERT_TRUE(CloseDialog("NEW_CANCEL", {106, 246})) << "the new-game dialog did not close";
    }

    // Leaving through the exit dialog ends the program by itself.
    void LeaveThroughExitDialog() {
        step_ = "exit_dialog";
        const std::optional<plat::Surface> exit_shot = OpenDialog("EXIT", "CANCEL_EXIT", {160, 74});
        ASSERT_TRUE(exit_shot) << "the exit dialog did not show";
        Keep(*exit_shot, "e2e_10_exit_dialog");
        if (new_game_shot_) KeepDialogsSideBySide(*exit_shot, *new_game_shot_);
        e2e::Click(ButtonCentre("OK_EXIT", kDialogPlace + Point{57, 74}));
        EXPECT_EQ(game_->WaitForExit(kInputDeadline.count()), 0);
    }

private:
    // Input reaches the game in order: a click before a drag is dealt with first.
    void ClickFaceButton(const std::string& name) { e2e::Click(ButtonCentre(name, kFaceButtons.at(name))); }
    Rect OnScreen(const Rect& face_area) const { return face_->ToScreen(face_area); }
    Point OnBoard(Look look, Below below, const std::string& square) const {
        return face_->ToScreen(geometry_.centres[static_cast<int>(look)][static_cast<int>(below)].at(Sq(square)));
    }
    // The middle of a button at its place on the face.
    Point ButtonCentre(const std::string& name, Point face_place) const {
        const plat::Size s = Picture(name).GetSize();
        return face_->ToScreen(face_place + Point{s.width / 2, s.height / 2});
    }
    bool Shows(const plat::Surface& shot, const std::string& picture, Point face_place) const {
        return face_->PictureDistance(shot, Picture(picture), face_place) < kPictureShown;
    }
    bool Glows(const plat::Surface& shot, const std::string& button) const {
        return Shows(shot, button, kFaceButtons.at(button));
    }
    plat::Surface Shot() const { return e2e::CaptureScreen(screen_); }
    void Keep(const plat::Surface& shot, const std::string& name) const {
        plat::WritePng(kGallery + "/" + name + ".png", shot.View());
    }

    bool WaitForListed(int rows) {
        return e2e::WaitForScreen(
                   screen_, [&](const plat::Surface& s) { return list_->Listed(s) >= rows; }, kEngineDeadline)
            .has_value();
    }

    // Drags a move: whether the game took it, or nothing when the screen
    // tells neither. The pointer then rests on a face button, whose glow,
    // painted as the pointer arrives, shows that the drop before it has been
    // dealt with: a refusal is seen, never assumed after a while.
    std::optional<bool> DragMove(Look look, Below below, const std::string& from, const std::string& to, int listed) {
        const Point witness = ButtonCentre(kWitness, kFaceButtons.at(kWitness));
        e2e::Drag(OnBoard(look, below, from), OnBoard(look, below, to));
        e2e::Hover(witness);
        const auto dealt = e2e::WaitForScreen(
            screen_, [&](const plat::Surface& s) { return list_->Listed(s) > listed || Glows(s, kWitness); },
            kInputDeadline);
        // The list is painted with the frame's next paint, the glow at once.
        const auto settled =
            dealt ? e2e::WaitForStill(screen_, list_->Rows(0, e2e::MoveListOnScreen::kRowsLooked), kInputDeadline)
                  : std::nullopt;
        e2e::MoveAway();
        if (!settled) return std::nullopt;
        // The next drop's witness must not be this one's glow.
        if (!e2e::WaitForScreen(
                screen_, [&](const plat::Surface& s) { return !Glows(s, kWitness); }, kInputDeadline))
            return std::nullopt;
        return list_->Listed(*settled) > listed;
    }

    // Clicks a face button that opens a dialog; the screen once the dialog's
    // button `marker` shows in its normal look.
    std::optional<plat::Surface> OpenDialog(const std::string& face_button, const std::string& marker, Point at) {
        ClickFaceButton(face_button);
        e2e::MoveAway();
        return e2e::WaitForScreen(
            screen_, [&](const plat::Surface& s) { return Shows(s, marker + "_", kDialogPlace + at); }, kInputDeadline);
    }
    bool CloseDialog(const std::string& button, Point at) {
        e2e::Click(ButtonCentre(button, kDialogPlace + at));
        e2e::MoveAway();
        return e2e::WaitForScreen(
                   screen_,
                   [&](const plat::Surface& s) {
                       return !Shows(s, button + "_", kDialogPlace + at) && !Shows(s, button, kDialogPlace + at);
                   },
                   kInputDeadline)
            .has_value();
    }

    // The two dialogs of the frame side by side, for review.
    void KeepDialogsSideBySide(const plat::Surface& exit_shot, const plat::Surface& new_game_shot) const {
        const Rect new_game_area = OnScreen(Rect::FromSize(kDialogPlace, Picture("BLACK_WHITE").GetSize()));
        const Rect exit_area = OnScreen(Rect::FromSize(kDialogPlace, Picture("EXITDLG").GetSize()));
        constexpr int kGap = 16;
        plat::Surface sheet({exit_area.Width() + new_game_area.Width() + 3 * kGap,
                             std::max(exit_area.Height(), new_game_area.Height()) + 2 * kGap},
                            plat::Rgb(0, 6, 33));
        plat::Canvas canvas(sheet);
        plat::Copy(canvas, {kGap, kGap}, exit_shot.View(), exit_area);
        plat::Copy(canvas, {2 * kGap + exit_area.Width(), kGap}, new_game_shot.View(), new_game_area);
        Keep(sheet, "dialogs_exit_new_game");
    }

    std::optional<plat::testing::DisplayLock> lock_;
    const e2e::BoardGeometry geometry_;
    plat::Size screen_;
    std::optional<e2e::FaceOnScreen> face_;
    TempDir config_;
    std::optional<e2e::GameProcess> game_;
    std::optional<e2e::MoveListOnScreen> list_;
    std::optional<plat::Surface> before_take_back_, new_game_shot_;
    std::string step_ = "setup";
};

// The candidates cover the engine's answers: the first the position allows
// is played, a refused one is seen put back.
TEST_F(GameEndToEnd, PlayerDragsMovesTakesBackTakesAHintAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(
        PlayAndAwaitReply(Look::kPerspective, Below::kWhite, "e2e4", "e2e_02_perspective_e4_answered"));
    SwitchBetweenPerspectiveAndFlat();
    ASSERT_NO_FATAL_FAILURE(
        PlayAndAwaitReply(Look::kFlat, Below::kWhite, "d2d4 d2d3 c2c3 b1c3 c1d2", "e2e_03_flat_answered"));
    TurnTheBoard();
    ASSERT_NO_FATAL_FAILURE(PlayAndAwaitReply(Look::kFlat, Below::kBlack, "g1f3 c2c3 b1c3 b1d2 c1d2 d1d2 e1e2",
                                              "e2e_04_flat_turned_answered"));
    SwitchBetweenPerspectiveAndFlat();
    ASSERT_NO_FATAL_FAILURE(PlayAndAwaitReply(Look::kPerspective, Below::kBlack,
                                              "b1c3 h2h3 a2a3 c2c3 b1d2 c1d2 d1d2 e1e2 e1f1",
                                              "e2e_05_perspective_turned_answered"));
    ASSERT_NO_FATAL_FAILURE(TakeBackMovePair());
    ASSERT_NO_FATAL_FAILURE(ShowHint());
    ASSERT_NO_FATAL_FAILURE(AcceptHint());
    ASSERT_NO_FATAL_FAILURE(OpenAndCancelNewGame());
    ASSERT_NO_FATAL_FAILURE(LeaveThroughExitDialog());
}

}  // namespace
