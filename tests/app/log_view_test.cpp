#include <gtest/gtest.h>

#include <memory>

#include "app/document/move_log.h"
#include "app/face/log_view.h"
#include "app_fixture.h"
#include "engine/board.h"

namespace app {
namespace {

using plat::Point;
using plat::Rect;

// a8 = 0 ... h1 = 63.
int Sq(const char* name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

TEST(LogScroll, FirstVisibleRowFromTheThumb) {
    // The delivered panel: 184 high, rows of 17, so ten rows fit.
    struct Case {
        int entries, offset, first;
    } cases[] = {
        {10, 153, 0},  // as many as fit: always the top
        {10, 0, 0},   {5, 100, 0}, {0, 153, 0}, {30, 0, 0}, {30, 153, 20}, {30, 76, 9},  // 20 * 76 / 153, rounded down
    };
    for (const Case& c : cases)
        EXPECT_EQ(log_scroll::FirstVisibleRow(c.entries, 184, 17, c.offset, 153), c.first)
            << c.entries << " entries at " << c.offset;
    // A row height of 0 never divides.
    EXPECT_EQ(log_scroll::FirstVisibleRow(30, 184, 0, 153, 153), 0);
}

class LogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create({nullptr, {0, 0, 800, 600}}));
        log = std::make_unique<CLogView>();
        ASSERT_TRUE(log->CreateFromLayout(&frame, nullptr, "659 237 798 421 digits", {0, 0}));
        log->SetMoveLog(&moves);
        board.SetInitialPosition();
    }
    void Play(const char* from, const char* to) {
        moves.Add(engine::UndoableMove(board, engine::Move(Sq(from), Sq(to))), std::string(from) + to);
        log->MoveLogChanged();
    }
    void AddMoves(int n) {
        for (int i = 0; i < n; ++i) Play("e2", "e4");
    }
    Point At(Point client) { return log->ClientToDesktop(client); }
    void DragThumbTo(int y) {
        const Rect thumb = log->thumb_rect();
        session.Press(At({thumb.left + 2, thumb.top + 1}));
        session.MoveMouse(At({130, y}));
        session.Release(At({130, y}));
        session.RunUntilIdle();
    }

    plat::HeadlessSession session{{800, 600}};
    test::OverlayResources resources;
    plat::Window frame;
    std::unique_ptr<CLogView> log;
    MoveLog moves;
    engine::Board board;
};

TEST_F(LogViewTest, DeliveredPanelGeometry) {
    EXPECT_EQ(log->GetRect(), (Rect{659, 237, 798, 421}));
    EXPECT_EQ(log->ControlId(), 102);
    EXPECT_EQ(log->Text(), "log");
    EXPECT_EQ(log->row_height(), 17);
    EXPECT_EQ(log->max_offset(), 153);
    EXPECT_EQ(log->thumb_rect(), (Rect{128, 14, 141, 18}));
}

// A played move scrolls to the end; taking back leaves the thumb where it is.
TEST_F(LogViewTest, NewMovesScrollToTheEnd) {
    AddMoves(30);
    EXPECT_EQ(log->thumb_offset(), 153);
    EXPECT_EQ(log->first_row(), 20);
    DragThumbTo(-50);
    ASSERT_EQ(log->thumb_offset(), 0);
    moves.StepBack();
    log->MoveLogChanged();
    EXPECT_EQ(log->thumb_offset(), 0);
    moves.StepForward();
    log->MoveLogChanged();
    EXPECT_EQ(log->thumb_offset(), 153);
    moves.Clear();
    log->MoveLogChanged();
    EXPECT_EQ(log->first_row(), 0);
}

// Taken-back moves keep their rows until a new move replaces them.
TEST_F(LogViewTest, RowsShowThePieceAndTheMoveTakenBackOnesIncluded) {
    std::vector<std::pair<engine::Piece, Rect>> icons;
    log->SetPieceDrawer([&](plat::Canvas&, engine::Piece p, const Rect& r) { icons.push_back({p, r}); });
    Play("e2", "e4");
    Play("g8", "f6");
    moves.StepBack();
    icons.clear();
    log->MoveLogChanged();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].first, engine::Piece::Make(engine::kPawn, engine::kWhite));
    EXPECT_EQ(icons[0].second, (Rect{20, 5, 36, 21}));
    EXPECT_EQ(icons[1].first, engine::Piece::Make(engine::kKnight, engine::kBlack));
    EXPECT_EQ(icons[1].second, (Rect{20, 22, 36, 38}));
}

// Arrow, track and thumb presses, with the 100 ms repeat of a held arrow.
TEST_F(LogViewTest, ThumbMovesByArrowsTrackAndDragging) {
    AddMoves(30);
    DragThumbTo(-50);  // above the track: clamped to the top
    EXPECT_EQ(log->thumb_offset(), 0);
    EXPECT_EQ(log->first_row(), 0);

    session.Press(At({132, 175}));  // down arrow, released within 100 ms
    session.RunFor(60);
    session.Release(At({132, 175}));
    session.RunFor(300);
    EXPECT_EQ(log->thumb_offset(), 4);

    session.Press(At({132, 175}));  // held 250 ms: two repeats and the release
    session.RunFor(250);
    session.Release(At({132, 175}));
    session.RunFor(300);
    EXPECT_EQ(log->thumb_offset(), 16);

    session.Press(At({132, 5}));  // up arrow
    session.Release(At({132, 5}));
    session.RunUntilIdle();
    EXPECT_EQ(log->thumb_offset(), 12);

    session.Click(At({130, 100}));  // track: y + 2 - 14
    session.RunUntilIdle();
    EXPECT_EQ(log->thumb_offset(), 88);
    session.Click(At({130, 170}));
    session.RunUntilIdle();
    EXPECT_EQ(log->thumb_offset(), 153);

    DragThumbTo(400);  // below the track
    EXPECT_EQ(log->thumb_offset(), 153);
    EXPECT_EQ(log->first_row(), 20);
    // The drawn thumb follows the offset exactly.
    EXPECT_EQ(log->thumb_rect().top, CLogView::kTrack.top + 153);
}

// Without its glyph font the list still has rows one pixel high.
TEST_F(LogViewTest, MissingFontLeavesAUsableList) {
    CLogView bare;
    ASSERT_TRUE(bare.CreateFromLayout(&frame, nullptr, "0 0 139 184 nofont", {0, 0}));
    EXPECT_GE(bare.row_height(), 1);
    bare.SetMoveLog(&moves);
    AddMoves(40);
    bare.MoveLogChanged();
    EXPECT_EQ(bare.thumb_offset(), 153);
    EXPECT_FALSE(resources.messages.empty());
}

}  // namespace
}  // namespace app
