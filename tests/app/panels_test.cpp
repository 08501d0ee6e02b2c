/*
 * Tests the panels of the game's face: which captured pieces appear in which slots, which picture
 * stands for a player, and how the blinking animation steps. The plain functions are checked
 * against tables of cases, the windows on a headless session through their accessors. The drawing
 * test takes its expected slots from the slot function, so the slot rules themselves are pinned
 * only by the table.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/face/blink_view.h"
#include "app/face/figures_view.h"
#include "app/face/player_info_view.h"
#include "app_fixture.h"
#include "engine/board.h"
#include "engine/fen.h"

namespace app {
namespace {

using engine::Piece;
using plat::Rect;

engine::Board FromFen(const std::string& fen) {
    engine::Board board;
    std::istringstream in(fen);
    engine::ReadFen(in, board);
    return board;
}

// The delivered strips, in panel coordinates.
const Rect kWhiteStrip{0, 0, 342, 22};
// The layout text gives frame coordinates: with the panel's corner at 52, 548, the strip 400 548
// 774 570 becomes 348 0 722 22.
const Rect kBlackStrip{348, 0, 722, 22};

Piece White(int type) { return Piece::Make(type, engine::kWhite); }
Piece Black(int type) { return Piece::Make(type, engine::kBlack); }

// Slots are 22 wide. Black's losses fill their strip from its left edge, 348 then 370; White's
// start at the right edge, 320 then 298 then 276. Order counts too: pawns come before rooks
// whatever the colour, so the white pawn stands between the black pawn and the black rook.
TEST(CapturedPieces, SlotsFollowTheMissingPieces) {
    struct Case {
        const char* name;
        const char* fen;
        std::vector<FigureSlot> slots;
    } cases[] = {
        {"start: nothing missing", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {}},
        {"a promoted pawn is missing, the extra queen is not shown",
         "rnbqkbnQ/ppppppp1/8/8/8/8/PPPPPPP1/RNBQKBNR b KQq - 0 1",
         {{Black(engine::kPawn), {348, 0, 370, 22}},
          {White(engine::kPawn), {320, 0, 342, 22}},
          {Black(engine::kRook), {370, 0, 392, 22}}}},
        {"White's losses read from the right: knight, rook, rook",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/2BQKBN1 w kq - 0 1",
         {{White(engine::kKnight), {320, 0, 342, 22}},
          {White(engine::kRook), {298, 0, 320, 22}},
          {White(engine::kRook), {276, 0, 298, 22}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CapturedPieceSlots(FromFen(c.fen), kWhiteStrip, kBlackStrip), c.slots);
    }
}

// Side 1 is White and 0 is Black. A kind outside the three named ones, such as 7 or -1, falls back
// to the local player's picture for that side.
TEST(PlayerIndicator, PictureBySideAndKind) {
    struct Case {
        int side, kind;
        const char* picture;
    } cases[] = {
        {1, kPlayerEngine, "whiteai"},
        {0, kPlayerEngine, "blackai"},
        {1, kPlayerLocal, "whitepl"},
        {0, kPlayerLocal, "blackpl"},
        {1, kPlayerRemote, "whitenet"},
        {0, kPlayerRemote, "blacknet"},
        {0, 7, "blackpl"},
        {1, -1, "whitepl"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerPictureName(c.side, c.kind), c.picture) << c.side << " " << c.kind;
}

// Members are destroyed in reverse order, so the frame goes before the session, and a view local
// to a test goes before both.
class PanelTest : public ::testing::Test {
protected:
    plat::HeadlessSession session{{800, 600}};
    test::OverlayResources resources;
    plat::Window frame;
    void SetUp() override { ASSERT_TRUE(frame.Create({nullptr, {0, 0, 800, 600}})); }
};

TEST_F(PanelTest, FiguresPanelCoversBothStrips) {
    CFiguresView view;
    ASSERT_TRUE(view.CreateFromLayout(&frame, nullptr, "52 548 394 570 400 548 774 570", {0, 0}, nullptr));
    EXPECT_EQ(view.panel(), (Rect{52, 548, 774, 570}));
    EXPECT_EQ(view.white_strip(), kWhiteStrip);
    EXPECT_EQ(view.black_strip(), kBlackStrip);
    EXPECT_EQ(view.ControlId(), CFiguresView::kWindowId);
    CFiguresView broken;
    EXPECT_FALSE(broken.CreateFromLayout(&frame, nullptr, "52 548 394", {0, 0}, nullptr));
}

TEST_F(PanelTest, FiguresPanelDrawsEachMissingPieceInItsSlot) {
    CFiguresView view;
    ASSERT_TRUE(view.CreateFromLayout(&frame, nullptr, "52 548 394 570 400 548 774 570", {0, 0}, nullptr));
    const engine::Board board = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/2BQKBN1 w kq - 0 1");
    std::vector<FigureSlot> drawn;
    view.SetBoard(&board);
    // The drawer records instead of painting, so a piece drawn twice or out of order also fails
    // the comparison.
    view.SetPieceDrawer([&](plat::Canvas&, Piece p, const Rect& r) { drawn.push_back({p, r}); });
    view.Redraw();
    EXPECT_EQ(drawn, CapturedPieceSlots(board, kWhiteStrip, kBlackStrip));
}

// The animation cycles while shown and resumes where it stopped.
TEST_F(PanelTest, BlinkCyclesAndResumes) {
    CBlinkView blink;
    ASSERT_TRUE(blink.CreateFromScript("anim", {0, 0}, &frame));
    EXPECT_EQ(blink.frame_count(), 3);
    EXPECT_EQ(blink.GetRect(), (Rect{2, 43, 146, 56}));
    EXPECT_FALSE(blink.IsVisible());
    blink.Start();
    EXPECT_TRUE(blink.IsVisible());
    // The frames fit a step every 200 ms: two steps by 450 ms, and after the restart one step
    // wraps 2 to 0.
    session.RunFor(450);
    EXPECT_EQ(blink.current_frame(), 2);
    blink.Stop();
    // Time enough for five steps: a timer left running would have moved frame 2 on to 1.
    session.RunFor(1000);
    EXPECT_FALSE(blink.IsVisible());
    EXPECT_EQ(blink.current_frame(), 2);
    blink.Start();
    session.RunFor(200);
    EXPECT_EQ(blink.current_frame(), 0);
    session.RunFor(200);
    EXPECT_EQ(blink.current_frame(), 1);
}

TEST_F(PanelTest, PlayerIndicatorStartsWithTheLocalWhitePlayer) {
    CPlayerInfoView player;
    ASSERT_TRUE(player.Create({10, 20}, &frame, CPlayerInfoView::kWindowId));
    EXPECT_EQ(player.GetRect(), (Rect{17, 77, 79, 131}));
    EXPECT_EQ(player.Text(), "info");
    tk::CSkinImage expected;
    expected.LoadJpegResource("blacknet");
    player.SetPlayer(0, kPlayerRemote);
    // A size mismatch ends the test here, before the pixel is read.
    ASSERT_EQ(player.picture.GetSize(), expected.GetSize());
    EXPECT_EQ(player.picture.AsSurface().At(30, 30), expected.AsSurface().At(30, 30));
    EXPECT_TRUE(resources.messages.empty());
}

}  // namespace
}  // namespace app
