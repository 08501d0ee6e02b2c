// Screenshots of the board view with the delivered skin, written to
// <build>/gallery/ for review by eye: both boards, both ways up, with
// highlights and a lifted piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/board/display.h"
#include "fake_document.h"
#include "platform/files/current_directory.h"
#include "platform/ui/headless.h"
#include "test_resources.h"

namespace app {
namespace {

TEST(BoardGallery, BoardsWithHighlightsAndALiftedPiece) {
    plat::HeadlessSession session({800, 600});
    plat::CurrentDirectoryGuard back;
    ASSERT_TRUE(plat::SetCurrentDirectory(std::string(QV_SKIN_DIR) + "/.."));
    tk::test::TestResources messages;
    std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
    plat::Window frame;
    frame.Create({nullptr, {0, 0, 800, 600}, 0, "", plat::kStyleVisible, plat::Rgb(0, 6, 33)});
    frame.UpdateNow();
    test::FakeDocument document("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    for (int flat = 0; flat < 2; ++flat) {
        for (int turned = 0; turned < 2; ++turned) {
            Display view(nullptr);
            ASSERT_TRUE(view.CreateFromLayout(&frame, &document, "148 11 1 board", {0, 0}));
            EXPECT_EQ(messages.messages, std::vector<std::string>{});
            view.OnInitialUpdate();
            session.RunUntilIdle();  // the frame's face first, where the last view was
            view.d2view = flat;
            view.turned = turned;
            view.highlights.status = 1;
            view.highlights.allmoves = 1;
            view.highlights.fade = 0;
            view.HighlightMove(engine::Move(engine::SquareFromText("f8"), engine::SquareFromText("c5")));
            tk::Point from, to;
            view.SquareToPoint(engine::SquareFromText("f3"), from);
            view.SquareToPoint(engine::SquareFromText("g5"), to);
            session.Press(view.ClientToDesktop(from));
            session.MoveMouse(view.ClientToDesktop(to + tk::Point{6, 10}));
            session.RunUntilIdle();
            const std::string name = std::string(flat ? "board_flat" : "board_perspective") + (turned ? "_turned" : "");
            EXPECT_TRUE(session.SaveScreenshot(QV_BUILD_DIR "/gallery/" + name + ".png"));
            session.Release(view.ClientToDesktop(from));
            session.RunUntilIdle();
        }
    }
}

}  // namespace
}  // namespace app
