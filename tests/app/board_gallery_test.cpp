// The board view with the delivered skin, both boards both ways up, checked
// for what a player sees: pieces the right way up, a move's marks, the
// lifted piece under the pointer and its square empty meanwhile, the marks
// of a drag and none left after it. Screenshots go to <build>/gallery/ for
// review by eye as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/board/display.h"
#include "fake_document.h"
#include "platform/files/current_directory.h"
#include "platform/ui/headless.h"
#include "screen_probe.h"
#include "test_resources.h"

namespace app {
namespace {

constexpr const char* kPosition = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
// The same without the knight on f3, the piece the tests lift.
constexpr const char* kWithoutLifted = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNBQK2R w KQkq - 4 4";

engine::Square At(const char* square) { return engine::SquareFromText(square); }

class BoardOnScreen {
public:
    BoardOnScreen(plat::HeadlessSession& session, plat::Window& frame, test::FakeDocument& document, bool flat,
                  bool turned)
        : session_(session) {
        created = view.CreateFromLayout(&frame, &document, "148 11 1 board", {0, 0});
        view.OnInitialUpdate();
        session_.RunUntilIdle();  // the frame's face first, where the last view was
        view.d2view = flat ? 1 : 0;
        view.turned = turned ? 1 : 0;
        view.highlights.fade = 0;
        view.Redraw();
        session_.RunUntilIdle();
    }

    tk::Point PointOf(const char* square) const {
        tk::Point p;
        view.SquareToPoint(At(square), p);
        return view.ClientToDesktop(p);
    }

    // Where a piece standing at point p shows its foot, on the screen: the
    // lower middle of its square on the flat board, just above the point
    // on the other, where the point is its foot.
    tk::Rect PieceBox(tk::Point p, const char* square) const {
        const int w = std::abs(PointOf(square).x - PointOf(Neighbour(square).c_str()).x);
        if (view.d2view) return {p.x - w / 3, p.y + w / 8, p.x + w / 3, p.y + w * 3 / 8};
        return {p.x - w / 3, p.y - w / 2, p.x + w / 3, p.y + w / 6};
    }
    tk::Rect PieceBox(const char* square) const { return PieceBox(PointOf(square), square); }

    void Lift(const char* from, tk::Point to) {
        session_.Press(PointOf(from));
        session_.MoveMouse(to);
        session_.RunUntilIdle();
    }
    void SetDown(const char* from) {
        session_.Release(PointOf(from));
        session_.RunUntilIdle();
    }

    const plat::Surface& Screen() const { return session_.Backend().Screen(); }

    Display view{nullptr};
    bool created = false;

private:
    // The square beside it on its rank.
    static std::string Neighbour(const char* square) {
        return {static_cast<char>(square[0] == 'h' ? 'g' : square[0] + 1), square[1]};
    }

    plat::HeadlessSession& session_;
};

TEST(BoardGallery, BoardsWithHighlightsAndALiftedPiece) {
    plat::HeadlessSession session({800, 600});
    plat::CurrentDirectoryGuard back;
    ASSERT_TRUE(plat::SetCurrentDirectory(std::string(QV_SKIN_DIR) + "/.."));
    tk::test::TestResources messages;
    std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
    plat::Window frame;
    frame.Create({nullptr, {0, 0, 800, 600}, 0, "", plat::kStyleVisible, plat::Rgb(0, 6, 33)});
    frame.UpdateNow();
    test::FakeDocument document(kPosition), without_lifted(kWithoutLifted);
    for (const bool flat : {false, true}) {
        for (const bool turned : {false, true}) {
            const std::string name = std::string(flat ? "board_flat" : "board_perspective") + (turned ? "_turned" : "");
            SCOPED_TRACE(name);
            const auto screen_of = [&](test::FakeDocument& shown) {
                BoardOnScreen reference(session, frame, shown, flat, turned);
                EXPECT_TRUE(reference.created);
                return reference.Screen();
            };
            const plat::Surface bare = screen_of(without_lifted);
            BoardOnScreen board(session, frame, document, flat, turned);
            ASSERT_TRUE(board.created);
            EXPECT_EQ(messages.messages, std::vector<std::string>{});
            const plat::Surface plain = board.Screen();

            // White at the bottom, or at the top turned; and the knight on
            // f3 drawn there, not where the board the other way up has it.
            EXPECT_EQ(board.PointOf("e1").y > board.PointOf("e8").y, !turned);
            const tk::Rect home = board.PieceBox("f3");
            EXPECT_GT(probe::Differences(plain, bare, home), home.Width() * home.Height() / 4);
            EXPECT_EQ(probe::Differences(plain, bare, board.PieceBox("c6")), 0);

            // A move's marks on its two squares, nowhere else.
            board.view.highlights.status = 1;
            board.view.HighlightMove(engine::Move(At("f8"), At("c5")));
            session.RunUntilIdle();
            for (const char* marked : {"f8", "c5"}) {
                const tk::Rect box = board.PieceBox(marked);
                EXPECT_GT(probe::Differences(plain, board.Screen(), box), box.Width() * box.Height() / 8) << marked;
            }
            EXPECT_EQ(probe::Differences(plain, board.Screen(), board.PieceBox("a4")), 0);

            // Lifted without marks: the knight under the pointer, its square
            // as the board without it shows it.
            board.view.highlights.status = 0;
            board.view.highlights.allmoves = 0;
            const tk::Point pointer = board.PointOf("g5") + tk::Point{6, 10};
            board.Lift("f3", pointer);
            const tk::Rect carried = board.PieceBox(pointer, "g5");
            EXPECT_GT(probe::ShareLike(board.Screen(), home, bare, home.TopLeft()), 0.95);
            EXPECT_GT(probe::Differences(bare, board.Screen(), carried), carried.Width() * carried.Height() / 4);
            board.SetDown("f3");

            // With marks, for the picture: the knight's targets are marked
            // while it is lifted, and setting it down again leaves the board
            // as it was.
            board.view.highlights.status = 1;
            board.view.highlights.allmoves = 1;
            board.Lift("f3", pointer);
            EXPECT_TRUE(session.SaveScreenshot(QV_BUILD_DIR "/gallery/" + name + ".png"));
            for (const char* target : {"h4", "d4"}) {
                const tk::Rect box = board.PieceBox(target);
                EXPECT_GT(probe::Differences(plain, board.Screen(), box), box.Width() * box.Height() / 4) << target;
            }
            board.SetDown("f3");
            EXPECT_EQ(probe::Differences(plain, board.Screen(), probe::ScreenRect(board.view)), 0);
        }
    }
}

}  // namespace
}  // namespace app
