/*
 * Drives the board view in a headless session with simulated mouse input and judges it by the
 * pixels it paints, the marks it holds and the moves it hands over. The fixture opens a view on a
 * fake document with a synthetic skin, whose flat colours tell which sprite or board picture
 * covers a point. Input and redraws take effect as the session runs its loop, so steps are
 * followed by RunUntilIdle before anything is checked. Later tests swap in the real game document
 * and a settings store, to follow a dropped move into the game and the view's orientation and
 * effects into the settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/board/display.h"
#include "app/document/chess.h"
#include "board_fixture.h"
#include "engine/legal_moves.h"
#include "fake_document.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "screen_probe.h"
#include "temp_dir.h"
#include "test_resources.h"

namespace app {
namespace {

using engine::Square;

Square Sq(const char* text) { return engine::SquareFromText(text); }

// The view, recording the commands that reach it.
class RecordingDisplay : public Display {
public:
    using Display::Display;
    std::vector<int> commands;

protected:
    // The command is noted first and then handled as usual, with the base class's answer passed
    // on, so recording does not change what a drop does.
    bool OnCommand(int id, int notification, plat::WindowId sender) override {
        commands.push_back(id);
        return Display::OnCommand(id, notification, sender);
    }
};

// The frame sits at the desktop's origin and Open puts the view at the frame's origin, so a point
// in the view is also a desktop point. That is why Centre and Body can be passed straight to the
// session's mouse calls.
class DisplayView : public ::testing::Test {
protected:
    DisplayView() {
        folder.WritePack("skin01.dll", test::SyntheticPackInputs());
        frame.Create({nullptr, {0, 0, 800, 600}});
    }
    // The view at the face's top-left corner, flat or in perspective.
    void Open(bool flat, bool turned = false, const std::string& fen = test::kStartFen) {
        // Each call builds a new document and a new view, so a test may call it in a loop and
        // start clean; pointers to the earlier ones are dead afterwards. The view gets no settings
        // store, and its orientation is written straight into the fields, which is why a Redraw
        // has to follow.
        document = std::make_unique<test::FakeDocument>(fen);
        view = std::make_unique<RecordingDisplay>(nullptr);
        ASSERT_TRUE(view->CreateFromLayout(&frame, document.get(), "0 0 1 board", {0, 0}));
        view->OnInitialUpdate();
        view->d2view = flat ? 1 : 0;
        view->turned = turned ? 1 : 0;
        view->Redraw();
        session.RunUntilIdle();
    }
    // Asks the view itself for the centre, so the result follows the current flat and turned
    // flags: the same square gives another point once either changes.
    tk::Point Centre(const char* square) const {
        tk::Point p;
        view->SquareToPoint(Sq(square), p);
        return p;
    }
    plat::Pixel At(tk::Point p) const { return view->ReadPixels({p.x, p.y, p.x + 1, p.y + 1}).At(0, 0); }
    // The loop runs idle after each step, so each point of the path is handled as a move of its
    // own. The button comes up at the last point, or where it went down when the path is empty.
    void Drag(tk::Point from, std::vector<tk::Point> path) {
        session.Press(from);
        session.RunUntilIdle();
        for (tk::Point p : path) {
            session.MoveMouse(p);
            session.RunUntilIdle();
        }
        session.Release(path.empty() ? from : path.back());
        session.RunUntilIdle();
    }
    // A point whose piece lies on the sprite of the square: pieces stand on
    // the centre, so look a little above it.
    tk::Point Body(const char* square) const { return Centre(square) + tk::Point{0, view->d2view ? 0 : -12}; }

    // Members are destroyed in reverse order: the view goes first, then its document and the
    // frame, and the session that all the windows live in goes last.
    plat::HeadlessSession session{{800, 600}};
    test::SkinFolder folder;
    tk::test::TestResources messages;
    plat::Window frame;
    std::unique_ptr<test::FakeDocument> document;
    std::unique_ptr<RecordingDisplay> view;
};

TEST_F(DisplayView, CreationSizesTheWindowByTheFlatPicture) {
    test::FakeDocument doc;
    Display a(nullptr);
    // The window's corner is the layout's position plus the offset, 148 + 112 = 260 and 11 + 84 =
    // 95, and its size is the picture's 600 by 500, giving 860 and 595. The third number has to be
    // positive and all of them have to be readable, or creation fails, as the bad layouts below
    // show.
    ASSERT_TRUE(a.CreateFromLayout(&frame, &doc, "148 11 1 board", {112, 84}));
    EXPECT_EQ(a.GetRect(), (tk::Rect{260, 95, 860, 595}));
    EXPECT_EQ(a.ControlId(), kBoardWindowId);
    EXPECT_EQ(a.Text(), "board");
    for (const char* bad : {"148 11 0 board", "148 11 -2 board", "148 x 1 board", ""}) {
        Display b(nullptr);
        EXPECT_FALSE(b.CreateFromLayout(&frame, &doc, bad, {0, 0})) << bad;
    }
}

TEST_F(DisplayView, PiecesStandOnTheirSquaresEitherWayUp) {
    for (bool flat : {true, false}) {
        for (bool turned : {false, true}) {
            Open(flat, turned);
            EXPECT_TRUE(probe::Near(At(Body("e2")), test::SpriteColour(6)))
                << flat << turned << probe::Hex(At(Body("e2")));
            // Sprites count Black's pieces from 0 and White's from 6, pawn to king: 4 is the black
            // queen and 6 the white pawn.
            EXPECT_TRUE(probe::Near(At(Body("d8")), test::SpriteColour(4))) << flat << turned;
            const uint32_t board = flat ? (turned ? test::kFlatTurnedColour : test::kFlatBoardColour)
                                        : (turned ? test::kPerspectiveTurnedColour : test::kPerspectiveColour);
            EXPECT_TRUE(probe::Near(At(Centre("e4") + tk::Point{0, -20}), board)) << flat << turned;
        }
    }
}

// The view switches between its four board pictures in place: each shows
// when its way is chosen, and only the one on show holds decoded pixels.
TEST_F(DisplayView, OnlyTheBoardPictureOnShowIsDecoded) {
    struct Way {
        bool flat, turned;
        BoardPicture picture;
        uint32_t colour;
    };
    // The first way comes back at the end, so a picture whose pixels were dropped has to be
    // decoded a second time.
    const Way ways[] = {
        {false, false, kPerspectivePicture, test::kPerspectiveColour},
        {true, false, kFlatPicture, test::kFlatBoardColour},
        {true, true, kFlatTurnedPicture, test::kFlatTurnedColour},
        {false, true, kPerspectiveTurnedPicture, test::kPerspectiveTurnedColour},
        {false, false, kPerspectivePicture, test::kPerspectiveColour},
    };
    Open(false);
    for (const Way& way : ways) {
        SCOPED_TRACE(static_cast<int>(way.picture));
        view->d2view = way.flat ? 1 : 0;
        view->turned = way.turned ? 1 : 0;
        view->Redraw();
        session.RunUntilIdle();
        EXPECT_TRUE(probe::Near(At(Centre("e4") + tk::Point{0, -20}), way.colour));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(view->pictures[static_cast<size_t>(i)].Decoded(), i == way.picture) << i;
            // The size has to stay known for the three pictures without pixels as well.
            EXPECT_EQ(view->pictures[static_cast<size_t>(i)].GetSize(), (tk::Size{600, 500})) << i;
        }
    }
}

TEST_F(DisplayView, LegalDropHandsTheMoveToTheDocument) {
    for (bool flat : {true, false}) {
        Open(flat);
        // The path crosses e3, a legal target too, but only the square of the release counts.
        Drag(Centre("e2"), {Centre("e3"), Centre("e4")});
        ASSERT_TRUE(document->current_move) << flat;
        EXPECT_EQ(document->current_move->From(), Sq("e2"));
        EXPECT_EQ(document->current_move->To(), Sq("e4"));
        EXPECT_EQ(document->current_move->Promotion(), engine::kNoPromotion);
        EXPECT_EQ(view->commands, std::vector<int>{kUserMoveCommand});
        // The view forgets the lifted square once the drop is done, while the document still knows
        // it from the press.
        EXPECT_EQ(view->picked, Square::None);
        EXPECT_EQ(document->picked_square, Sq("e2"));
        EXPECT_TRUE(view->highlights.items.empty());
    }
}

TEST_F(DisplayView, IllegalDropsSendThePieceBack) {
    for (bool flat : {true, false}) {
        Open(flat);
        // The status flag turns on the mark for the square under the lifted piece. It is added
        // after the others, so it is the last item.
        view->highlights.status = 1;
        session.Press(Centre("e2"));
        session.RunUntilIdle();
        session.MoveMouse(Centre("e5"));
        session.RunUntilIdle();
        ASSERT_FALSE(view->highlights.items.empty());
        EXPECT_EQ(view->highlights.items.back().square, Sq("e5"));
        EXPECT_EQ(view->highlights.items.back().kind, kHighlightIllegalDrop);
        // The lifted piece is drawn where the mouse took it.
        EXPECT_TRUE(probe::Near(At(Body("e5")), test::SpriteColour(6))) << flat;
        session.Release(Centre("e5"));
        session.RunUntilIdle();
        EXPECT_FALSE(document->current_move) << flat;
        EXPECT_TRUE(view->commands.empty());
        EXPECT_EQ(view->picked, Square::None);
        // Both ends are checked: the pawn is back on e2, and the pixels it covered on e5 have been
        // repainted.
        EXPECT_TRUE(probe::Near(At(Body("e2")), test::SpriteColour(6))) << flat;
        EXPECT_FALSE(probe::Near(At(Body("e5")), test::SpriteColour(6))) << flat;
    }
}

TEST_F(DisplayView, ReleaseOutsideTheViewSendsThePieceBack) {
    Open(false);
    // The view is 600 wide, so both points lie to its right but still inside the 800 by 600 frame.
    // The knight must return even though the release is outside the view.
    Drag(Centre("g1"), {{620, 300}, {790, 590}});
    EXPECT_FALSE(document->current_move);
    EXPECT_TRUE(view->commands.empty());
    EXPECT_TRUE(probe::Near(At(Body("g1")), test::SpriteColour(7)));
    // An opponent's piece may be lifted, but every drop sends it back.
    Drag(Centre("e7"), {Centre("e5")});
    EXPECT_FALSE(document->current_move);
    EXPECT_TRUE(probe::Near(At(Body("e7")), test::SpriteColour(0)));
}

TEST_F(DisplayView, PressingWhileTheEngineThinksOnlyBeeps) {
    Open(true);
    document->local_to_move = false;
    for (bool beep : {false, true}) {
        document->beep_on_error = beep;
        // The session's warning count keeps growing over both passes, so the difference over one
        // drag is compared.
        const int before = session.Backend().WarningCount();
        Drag(Centre("e2"), {Centre("e4")});
        EXPECT_EQ(session.Backend().WarningCount() - before, beep ? 1 : 0);
        EXPECT_EQ(document->picked_square, Square::None);
        EXPECT_FALSE(document->current_move);
        EXPECT_TRUE(view->highlights.items.empty());
    }
    // Pressing on an empty square or off the board lifts nothing.
    document->local_to_move = true;
    Drag(Centre("e4"), {Centre("e5")});
    // This point is inside the 600 by 500 view but in the margin beside the playing area.
    Drag({590, 490}, {Centre("e5")});
    EXPECT_FALSE(document->current_move);
    EXPECT_EQ(view->picked, Square::None);
}

TEST_F(DisplayView, PickingUpMarksThePieceAndItsTargets) {
    Open(true);
    view->highlights.status = 1;
    view->highlights.allmoves = 1;
    // Without fading the target marks stay until the release, so the list can be compared whole.
    view->highlights.fade = 0;
    session.Press(Centre("e2"));
    session.RunUntilIdle();
    std::vector<std::pair<int, int>> marks;
    for (const CHighlight& h : view->highlights.items) marks.push_back({h.square.Value(), h.kind});
    // The order is part of the check: the lifted square, then its targets, then the mark for the
    // square the piece hangs over, which is still e2.
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{
                         {Sq("e2").Value(), 0}, {Sq("e3").Value(), 3}, {Sq("e4").Value(), 3}, {Sq("e2").Value(), 2}}));
    // Moving without the button held changes nothing.
    const auto before = view->drag_pos;
    // The message's zero flags say that no button is down, although the session still holds one,
    // so the view must leave the dragged piece where it is.
    view->Send(plat::msg::kMouseMove, 0, 0);
    EXPECT_EQ(view->drag_pos, before);
    session.Release(Centre("e2"));
    session.RunUntilIdle();
    EXPECT_TRUE(view->highlights.items.empty());
}

TEST_F(DisplayView, TargetMarksFadeOutOnTheFlatBoard) {
    Open(true);
    // Only the targets are switched on here, so the two marks are the knight's two squares, with
    // none for the lifted square or the drop.
    view->highlights.allmoves = 1;
    session.Press(Centre("b1"));
    session.RunUntilIdle();
    EXPECT_EQ(view->highlights.items.size(), 2u);  // a3 and c3
    session.RunFor(1000);
    EXPECT_TRUE(view->highlights.items.empty());
    session.Release(Centre("b1"));
    session.RunUntilIdle();
}

// Marks that no longer change are not repainted: once the fading is over
// (or when nothing fades) the board view's timer rests and the idle game
// neither wakes nor presents, whatever marks stay on the board.
TEST_F(DisplayView, StillMarksLeaveTheGameIdle) {
    // Each mark step runs after Open has replaced the view and the document, and reaches both
    // through the fixture, so it acts on the new pair. The marks left differ because targets fade
    // on the flat board only: the hint keeps its two squares, the flat targets are gone and the
    // perspective ones stay.
    struct Case {
        const char* name;
        bool flat;
        std::function<void()> mark;
        size_t marks_left;
    } cases[] = {
        {"the best reply marked", true,
         [&] {
             view->highlights.hint = 1;
             document->hint = engine::Move(Sq("d2"), Sq("d4"));
             view->ShowHint();
         },
         2},
        {"a piece held after its targets faded", true,
         [&] {
             view->highlights.allmoves = 1;
             session.Press(Centre("b1"));
         },
         0},
        {"a piece held on the perspective board", false,
         [&] {
             view->highlights.allmoves = 1;
             session.Press(Body("b1"));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.flat);
        // The test means something only with fading switched on, so a changed default stops it
        // here.
        ASSERT_EQ(view->highlights.fade, 1);
        c.mark();
        session.RunFor(1500);  // the fading, where there is one, is over
        EXPECT_EQ(view->highlights.items.size(), c.marks_left);
        // The counts are taken after the fading has had its time. Two more seconds may then add no
        // present and no timer wakeup, although marks or a held piece may still be on the board.
        const int presents = session.Backend().PresentCount();
        const int wakeups = session.TimerWakeups();
        session.RunFor(2000);
        EXPECT_EQ(session.Backend().PresentCount(), presents);
        EXPECT_EQ(session.TimerWakeups(), wakeups);
        session.Release(Centre("b1"));  // a press still held ends where it began
        session.RunUntilIdle();
    }
}

TEST_F(DisplayView, EveryTargetOfTheBusiestPositionIsMarked) {
    // 218 legal moves: more than the old fixed list of 75 held.
    const char* fen = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
    Open(true, false, fen);
    view->highlights.allmoves = 1;
    view->highlights.fade = 0;
    engine::MoveList moves;
    // The loop below reads exactly 218 entries of the list, so the test stops here if the
    // generator finds another number.
    ASSERT_EQ(engine::GenerateLegalMoves(document->board, moves), 218);
    for (int sq = 0; sq < 64; ++sq) {
        if (document->board.PieceAt(sq).Side() != engine::kWhite || document->board.PieceAt(sq).IsEmpty()) continue;
        int expected = 0;
        // White has no pawns in this position, so no target is counted four times for its
        // promotions and one move means one mark.
        for (int i = 0; i < 218; ++i) expected += moves[static_cast<size_t>(i)].From() == Square(sq);
        // The list is emptied for each piece so that its size counts the marks of this square
        // alone.
        view->highlights.Clear();
        view->HighlightLegalTargets(document->board, Square(sq));
        EXPECT_EQ(static_cast<int>(view->highlights.items.size()), expected) << sq;
    }
}

TEST_F(DisplayView, DraggedPieceIsSlottedInByDepth) {
    Open(false);
    // The white king lifted just above and just below the queen on d1's centre.
    for (int dy : {-6, 6}) {
        session.Press(Centre("e1"));
        session.RunUntilIdle();
        // The king hangs 8 pixels to the right of the queen's centre and 6 above or below it,
        // close enough for the two sprites to overlap at the point read below.
        const tk::Point target = Centre("d1") + tk::Point{8, dy};
        session.MoveMouse(target);
        session.RunUntilIdle();
        // Where both sprites cover the view, the nearer one is on top.
        const tk::Point overlap = Centre("d1") + tk::Point{4, -20};
        // A centre lower on the screen is nearer to the viewer: 6 pixels below d1's centre the
        // king (11) covers the queen (10), and 6 above it the queen covers the king.
        const uint32_t expected = dy > 0 ? test::SpriteColour(11) : test::SpriteColour(10);
        EXPECT_TRUE(probe::Near(At(overlap), expected)) << dy << " " << probe::Hex(At(overlap));
        // Dropping the king on its own square is no move, so the second pass starts from the same
        // position.
        session.Release(Centre("e1"));
        session.RunUntilIdle();
    }
}

TEST_F(DisplayView, DragRepaintsLeaveNoTrail) {
    // The king is taller than the pawn, with shadow and reflection: its own
    // repaint box must cover it, whatever the first sprite's size.
    for (bool flat : {false, true}) {
        Open(flat);
        document->board.PieceAt(Sq("e4")) = engine::Piece::Make(engine::kKing, engine::kBlack);
        // The king is moved rather than added, so Black still has one king. It is White's turn,
        // and a piece of the other side can be lifted all the same.
        document->board.PieceAt(Sq("e8")) = engine::Piece::Empty;
        view->Redraw();
        session.Press(Centre("e4"));
        session.RunUntilIdle();
        // The path includes short steps, long jumps, a point near the top edge and one above the
        // view, so old and new repaint boxes overlap, lie apart and get cut off.
        for (tk::Point p : {Centre("d5"), Centre("c6"), Centre("c7") + tk::Point{3, 7}, Centre("f3"),
                            tk::Point{300, 20}, tk::Point{300, -200}, Centre("h4")}) {
            session.MoveMouse(p);
            session.RunUntilIdle();
        }
        // The first picture is the sum of the partial repaints made during the drag, the second a
        // full repaint with the piece still held at the same point. A pixel that differs was left
        // behind by a box that was too small.
        const plat::Surface dragged = view->ReadPixels(view->ClientRect());
        view->Redraw();
        const plat::Surface whole = view->ReadPixels(view->ClientRect());
        int different = 0;
        for (int y = 0; y < whole.Height(); ++y)
            for (int x = 0; x < whole.Width(); ++x) different += dragged.At(x, y) != whole.At(x, y);
        EXPECT_EQ(different, 0) << (flat ? "flat" : "perspective");
        session.Release(Centre("e4"));
        session.RunUntilIdle();
    }
}

TEST_F(DisplayView, DocumentHooks) {
    Open(false);
    view->HighlightMove(engine::Move(Sq("g8"), Sq("f6")));
    ASSERT_EQ(view->highlights.items.size(), 2u);
    EXPECT_EQ(view->highlights.items[0].kind, kHighlightMove);
    EXPECT_TRUE(probe::Near(At(Centre("f6")), test::kLookColours[1], 20)) << probe::Hex(At(Centre("f6")));
    view->ClearHighlights();
    EXPECT_TRUE(view->highlights.items.empty());

    document->hint = engine::Move(Sq("d2"), Sq("d4"));
    view->ShowHint();
    EXPECT_TRUE(view->highlights.items.empty());  // "highl_hint" off
    view->highlights.hint = 1;
    view->ShowHint();
    ASSERT_EQ(view->highlights.items.size(), 2u);
    // The hint's destination comes first in the list.
    EXPECT_EQ(view->highlights.items[0].square, Sq("d4"));

    EXPECT_FALSE(view->IsTurned());
    view->SetTurned(true);
    // Toggling the flat view leaves the turned flag as it was.
    view->Toggle2D();
    EXPECT_TRUE(view->IsTurned());
    EXPECT_EQ(view->d2view, 1);
}

TEST_F(DisplayView, MarksShownBeforeGoWhenAPieceIsLifted) {
    Open(true);
    view->HighlightMove(engine::Move(Sq("a7"), Sq("a5")));
    ASSERT_TRUE(probe::Near(At(Centre("a5")), test::kLookColours[1], 20));
    session.Press(Centre("h2"));
    // The press and the move are handled in one run of the loop, and the old marks must still be
    // gone from the screen afterwards.
    session.MoveMouse(Centre("h3"));
    session.RunUntilIdle();
    EXPECT_TRUE(probe::Near(At(Centre("a5")), test::kFlatBoardColour)) << probe::Hex(At(Centre("a5")));
    // The square the marked move came from is repainted as well, with its pawn intact.
    EXPECT_TRUE(probe::Near(At(Body("a7")), test::SpriteColour(0)));
    session.Release(Centre("h2"));
    session.RunUntilIdle();
}

TEST_F(DisplayView, SkinMessagesUseTheNoticeOnceTheWindowExists) {
    std::vector<std::string> notices;
    // The hook has to be in place before the skins are loaded. It then takes the text in place of
    // the message list, which stays empty.
    tk::Env().show_notice = [&](const std::string& text) { notices.push_back(text); };
    Open(false);
    view->LoadSkins("gone.dll", "skin01.dll", "skin01.dll");
    EXPECT_EQ(notices, std::vector<std::string>{"Can't find gone.dll"});
    EXPECT_EQ(messages.messages, std::vector<std::string>{});
    // The hook holds a reference to the local list of notices, so it must not outlive this test.
    tk::Env().show_notice = nullptr;
}

TEST_F(DisplayView, TheGameDocumentPlaysADroppedMove) {
    TempDir temp;
    plat::SettingsStore store;
    store.OpenFile(temp / "settings");
    Chess chess(store);
    // With two players no engine answers, so the board stays as the drop left it, with Black to
    // move.
    chess.SetGameMode(kTwoPlayers);
    // The caller gets a plain pointer and does not delete it: the view is gone once its window has
    // been destroyed, so the pointer must not be used after that.
    Display* board = Display::CreateForFrame(&store, frame, chess, "0 0 1 board", {0, 0});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(chess.AttachedView(), board);
    EXPECT_EQ(board->GetDocument(), &chess);
    board->d2view = 1;
    board->Redraw();
    tk::Point from, to;
    board->SquareToPoint(Sq("e2"), from);
    board->SquareToPoint(Sq("e4"), to);
    session.Press(from);
    session.MoveMouse(to);
    session.Release(to);
    session.RunUntilIdle();
    EXPECT_EQ(chess.GetBoard().PieceAt(Sq("e4")), engine::Piece::Make(engine::kPawn, engine::kWhite));
    EXPECT_TRUE(chess.GetBoard().PieceAt(Sq("e2")).IsEmpty());
    EXPECT_EQ(chess.GetBoard().SideToMove(), engine::kBlack);
    // The view goes with its window and leaves the document.
    board->Destroy();
    session.RunUntilIdle();
    EXPECT_EQ(chess.AttachedView(), nullptr);
    // The layout's third number is 0, so no view is made and null comes back.
    EXPECT_EQ(Display::CreateForFrame(&store, frame, chess, "0 0 0 board", {0, 0}), nullptr);
}

// However the view goes (its window destroyed, or its owner deleting it
// while the window lives) it keeps its orientation and leaves the document.
TEST_F(DisplayView, AViewThatGoesSavesItsOrientationAndLeavesTheDocument) {
    TempDir temp;
    plat::SettingsStore store;
    store.OpenFile(temp / "settings");
    Chess chess(store);
    const std::function<void(std::unique_ptr<Display>&)> ends[] = {
        [](std::unique_ptr<Display>& view) { view->Destroy(); },
        [](std::unique_ptr<Display>& view) { view.reset(); },
    };
    for (const auto& end : ends) {
        // Both values go back to 0 for each way of ending, or the ones saved by the first pass
        // would satisfy the second.
        store.WriteInt("turned", 0);
        store.WriteInt("d2view", 0);
        auto view = std::make_unique<Display>(&store);
        ASSERT_TRUE(view->CreateFromLayout(&frame, chess, "0 0 1 board", {0, 0}));
        view->OnInitialUpdate();
        ASSERT_EQ(chess.AttachedView(), view.get());
        view->SetTurned(true);
        view->Toggle2D();
        // Destroy ends only the window here and the unique_ptr still owns the object, while reset
        // deletes the object with its window still open. Both have to save and detach.
        end(view);
        EXPECT_EQ(chess.AttachedView(), nullptr);
        EXPECT_EQ(store.ReadInt("turned", 0), 1);
        EXPECT_EQ(store.ReadInt("d2view", 0), 1);
    }
}

// The drop mark follows the lifted piece's centre, the move the pointer: a
// piece picked near the top of e2 and released low in e4 is drawn, and
// marked, over e3, and the move is still e2-e4. Over each square the mark
// says whether the drop would be legal.
TEST_F(DisplayView, DropMarkFollowsThePieceAndTheMoveThePointer) {
    Open(true);
    view->highlights.status = 1;
    view->highlights.fade = 0;
    const int edge = view->board_rect.Height() / 16 - 2;  // just inside a square's half height
    // The pointer takes the piece near the top of its square, so the piece's centre stays that
    // same distance below the pointer for the whole drag.
    const tk::Point press = Centre("e2") + tk::Point{0, -edge};
    session.Press(press);
    session.RunUntilIdle();
    // Gives the square and kind of the drop mark, or -1 and -1 when there is none.
    auto drop_mark = [&]() -> std::pair<int, int> {
        std::pair<int, int> mark{-1, -1};
        for (const CHighlight& h : view->highlights.items)
            if (h.kind == kHighlightLegalDrop || h.kind == kHighlightIllegalDrop) mark = {h.square.Value(), h.kind};
        return mark;
    };
    // In the first three steps the pointer is as far above a centre as it was at the press, so the
    // piece hangs exactly on that centre. In the last one it is as far below e4's centre, which
    // puts the piece two such distances down, about 4 pixels short of e3's centre.
    const struct {
        tk::Point pointer;
        const char* marked;
        int kind;
    } steps[] = {
        {Centre("e5") + tk::Point{0, -edge}, "e5", kHighlightIllegalDrop},
        {Centre("d3") + tk::Point{0, -edge}, "d3", kHighlightIllegalDrop},
        {Centre("e3") + tk::Point{0, -edge}, "e3", kHighlightLegalDrop},
        {Centre("e4") + tk::Point{0, edge}, "e3", kHighlightLegalDrop},  // the piece hangs one rank lower
    };
    for (const auto& step : steps) {
        session.MoveMouse(step.pointer);
        session.RunUntilIdle();
        EXPECT_EQ(drop_mark(), std::make_pair(Sq(step.marked).Value(), step.kind)) << step.marked;
    }
    session.Release(steps[3].pointer);
    session.RunUntilIdle();
    ASSERT_EQ(view->commands, std::vector<int>{kUserMoveCommand});
    ASSERT_TRUE(document->current_move);
    EXPECT_EQ(document->current_move->From(), Sq("e2"));
    EXPECT_EQ(document->current_move->To(), Sq("e4"));
}

// Every combination of shadow and reflection drags without a trail: the
// repainted box is right whether the lifted piece's extras are drawn or not.
TEST_F(DisplayView, DragLeavesNoTrailWithShadowsAndReflectionsOnOrOff) {
    for (int shadow : {0, 1})
        for (int reflect : {0, 1}) {
            Open(false);
            // Writing the fields does not repaint by itself, so a Redraw has to follow before the
            // drag starts.
            view->shadow = shadow;
            view->reflect = reflect;
            view->Redraw();
            session.RunUntilIdle();
            session.Press(Body("d1"));
            session.RunUntilIdle();
            for (tk::Point p : {Centre("d4"), Centre("c6") + tk::Point{5, 9}, Centre("h5"), Centre("b2")}) {
                session.MoveMouse(p);
                session.RunUntilIdle();
            }
            const plat::Surface dragged = view->ReadPixels(view->ClientRect());
            view->Redraw();
            session.RunUntilIdle();
            const plat::Surface whole = view->ReadPixels(view->ClientRect());
            int different = 0;
            for (int y = 0; y < whole.Height(); ++y)
                for (int x = 0; x < whole.Width(); ++x) different += dragged.At(x, y) != whole.At(x, y);
            EXPECT_EQ(different, 0) << "shadow " << shadow << " reflection " << reflect;
            // A white pawn stands on b2, so this drop is illegal and the queen goes back.
            session.Release(Centre("b2"));
            session.RunUntilIdle();
        }
}

// Changing the stretch quality re-scales the perspective pieces at once: the
// board then looks as it does in a view opened with that quality.
TEST(DisplayStretch, AChangeRescalesThePieces) {
    plat::HeadlessSession session({800, 600});
    test::SkinFolder folder;
    folder.AddDefaultPack();  // pictures with detail, where the filters differ
    plat::Window frame;
    frame.Create({nullptr, {0, 0, 800, 600}});
    auto document = std::make_unique<test::FakeDocument>(test::kStartFen);
    TempDir temp;
    plat::SettingsStore store;
    store.OpenFile(temp / "settings");
    auto board_pixels = [&](Display& v) {
        v.Redraw();
        session.RunUntilIdle();
        return v.ReadPixels(v.ClientRect());
    };
    // The quality is stored before the view is built, since a Display reads its settings when it
    // is constructed. The view is put in perspective because that is where the pieces are scaled.
    auto open = [&](int stretch) {
        store.WriteInt("visualfx/stretch", stretch);
        auto v = std::make_unique<Display>(&store);
        EXPECT_TRUE(v->CreateFromLayout(&frame, document.get(), "0 0 1 board", {0, 0}));
        v->OnInitialUpdate();
        v->d2view = 0;
        return v;
    };
    auto linear = open(0);
    const plat::Surface linear_look = board_pixels(*linear);
    // Each view is taken down before the next one opens in the same place, so its pixels are read
    // with no other view in the frame.
    linear->Destroy();
    auto smooth = open(1);
    const plat::Surface smooth_look = board_pixels(*smooth);
    smooth->Destroy();

    auto changed = open(0);
    store.WriteInt("visualfx/stretch", 1);
    // The view already exists, so the new value reaches it only through this call.
    changed->ReadVisualEffects(1);
    const plat::Surface changed_look = board_pixels(*changed);
    int differ_from_linear = 0, differ_from_smooth = 0;
    for (int y = 0; y < changed_look.Height(); ++y)
        for (int x = 0; x < changed_look.Width(); ++x) {
            differ_from_linear += changed_look.At(x, y) != linear_look.At(x, y);
            differ_from_smooth += changed_look.At(x, y) != smooth_look.At(x, y);
        }
    // The first count proves that the two qualities look different with this skin; without that,
    // the exact match with the smooth look would show nothing.
    EXPECT_GT(differ_from_linear, 0);
    EXPECT_EQ(differ_from_smooth, 0);
    changed->Destroy();
}

TEST(DisplaySettings, FlagsAreReadAtCreationAndSavedOnDestroy) {
    plat::HeadlessSession session({800, 600});
    TempDir temp;
    const auto file = temp / "settings";
    plat::SettingsStore store;
    store.OpenFile(file);
    {
        Display fresh(&store);
        // First run: perspective, White at the bottom, every effect, mode 3.
        EXPECT_EQ(fresh.d2view, 0);
        EXPECT_EQ(fresh.turned, 0);
        EXPECT_EQ(fresh.shadow, 1);
        EXPECT_EQ(fresh.reflect, 1);
        EXPECT_EQ(fresh.stretch_quality, kStretchSuper);
        EXPECT_EQ(fresh.highlights.fade, 1);
        // A window is needed for Destroy to have something to end. A small one without a document
        // is enough, since only the saved flags matter here.
        fresh.Create({nullptr, {0, 0, 10, 10}});
        fresh.SetTurned(true);
        fresh.Toggle2D();
        fresh.Destroy();
    }
    store.WriteInt("visualfx/stretch", 0);
    // This view never gets a window: its flags must come from the store as it is constructed, the
    // orientation saved by the first view and the quality written just above.
    Display again(&store);
    EXPECT_EQ(again.turned, 1);
    EXPECT_EQ(again.d2view, 1);
    EXPECT_EQ(again.stretch_quality, kStretchLinear);
}

}  // namespace
}  // namespace app
