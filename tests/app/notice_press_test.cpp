#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/board/display.h"
#include "app/document/chess.h"
#include "app/document/command_ids.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "board_fixture.h"
#include "engine/square.h"
#include "platform/ui/headless.h"
#include "platform/ui/window_system.h"
#include "toolkit/dialog/message_popup.h"

namespace app {
namespace {

using plat::InputEvent;

// The real face with a real board view in a two-player game: the player who
// answers a check at once is not held up by the "Check!" notice.
class NoticeAndBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
        skins.AddDefaultPack();
        frame = test::MakeFaceWithBoard(settings.store, document, board);
        ASSERT_NE(frame, nullptr);
        document.OnNewGameChoice(cmd::kChoiceTwoPlayers);
        session.RunUntilIdle();
    }
    void TearDown() override { frame.reset(); }

    plat::Point OnDesktop(const char* square) const {
        tk::Point p;
        board->SquareToPoint(engine::SquareFromText(square), p);
        return board->ClientToDesktop(p);
    }
    // A press, a few steps of the pointer and the release, from `at` on.
    void ScheduleDrag(int64_t at, const char* from, const char* to) {
        const plat::Point a = OnDesktop(from), b = OnDesktop(to);
        auto& backend = session.Backend();
        backend.Schedule(at, {InputEvent::Kind::MouseMove, a});
        backend.Schedule(at + 10, {InputEvent::Kind::ButtonDown, a});
        for (int step = 1; step <= 4; ++step)
            backend.Schedule(at + 10 + 10 * step, {InputEvent::Kind::MouseMove,
                                                   a + plat::Point{(b.x - a.x) * step / 4, (b.y - a.y) * step / 4}});
        backend.Schedule(at + 70, {InputEvent::Kind::ButtonUp, b});
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    test::SkinFolder skins;
    Chess document{settings.store};
    Display* board = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(NoticeAndBoard, APressOnTheBoardEndsTheNoticeAndPlaysTheMove) {
    ScheduleDrag(session.Now() + 100, "e2", "e4");
    ScheduleDrag(session.Now() + 300, "f7", "f6");
    ScheduleDrag(session.Now() + 500, "d1", "h5");  // check: the notice shows
    ScheduleDrag(session.Now() + 800, "g7", "g6");  // answered while it shows
    session.RunFor(1200);                           // well before the notice would close
    EXPECT_EQ(document.GetMoveLog().Current(), 4);
    for (plat::Window* w : plat::TopLevelWindows())
        EXPECT_EQ(dynamic_cast<tk::CMessagePopup*>(w), nullptr);  // the notice has gone
}

}  // namespace
}  // namespace app
