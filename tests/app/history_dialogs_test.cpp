/*
 * Checks how a move log becomes numbered rows of move pairs, and how two modal dialogs show those
 * rows. The first tests call the row builders and the visible-range calculation directly, with no
 * window. The later ones open each dialog over a headless session. Since DoModal blocks, they
 * queue steps beforehand, which the idle hook runs one at a time inside the dialog's loop, and
 * check the outcome once it returns.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/game_moves_dialog.h"
#include "app/dialogs/history_dialog.h"
#include "app/document/move_pair_rows.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

using plat::Point;

// Every entry carries a default-constructed move, so these logs suit only code that reads the
// texts.
MoveLog LogOf(const std::vector<std::string>& texts) {
    MoveLog log;
    for (const std::string& text : texts) log.Add(engine::UndoableMove{}, text);
    return log;
}

// A game of n moves: e4 e5 Nf3 Nc6 ... repeated, texts only.
MoveLog LongLog(int moves) {
    static const char* const kTexts[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"};
    MoveLog log;
    for (int i = 0; i < moves; ++i) log.Add(engine::UndoableMove{}, kTexts[i % 8]);
    return log;
}

// An empty log gives no rows, and an odd last move still gets the gap after it. That gap is six
// spaces or two tabs after a first part of up to eight characters, and four spaces or one tab
// after a longer one.
TEST(MovePairRows, PairsAreNumberedAndShortPartsPadded) {
    struct Case {
        std::vector<std::string> moves;
        std::vector<std::string> history;
        std::vector<std::string> game_moves;
    } cases[] = {
        {{}, {}, {}},
        {{"e4", "e5", "Nf3"}, {"1. e4      e5", "2. Nf3      "}, {"1. e4\t\te5", "2. Nf3\t\t"}},
    };
    for (const Case& c : cases) {
        const MoveLog log = LogOf(c.moves);
        EXPECT_EQ(HistoryRows(log), c.history);
        EXPECT_EQ(GameMovesRows(log), c.game_moves);
    }
    // "10. Qxe5" has eight characters and is padded; "11. Qxe5+" has nine and is not.
    std::vector<std::string> moves(18, "a");
    // With the 18 fillers this makes 21 moves, so 11 rows: the fillers take rows 1 to 9, and
    // indexes 9 and 10 hold the two-digit numbers.
    for (const char* m : {"Qxe5", "Nf6", "Qxe5+"}) moves.push_back(m);
    const MoveLog log = LogOf(moves);
    const std::vector<std::string> history = HistoryRows(log), listed = GameMovesRows(log);
    ASSERT_EQ(history.size(), 11u);
    EXPECT_EQ(history[9], "10. Qxe5      Nf6");
    EXPECT_EQ(history[10], "11. Qxe5+    ");
    EXPECT_EQ(listed[9], "10. Qxe5\t\tNf6");
    EXPECT_EQ(listed[10], "11. Qxe5+\t");
}

// Two steps back leave two moves in play, yet all four are expected: rows come from the whole log,
// not from its current position.
TEST(MovePairRows, TakenBackMovesStillListed) {
    MoveLog log = LogOf({"e4", "e5", "Nf3", "Nc6"});
    ASSERT_TRUE(log.StepBack());
    ASSERT_TRUE(log.StepBack());
    EXPECT_EQ(HistoryRows(log), (std::vector<std::string>{"1. e4      e5", "2. Nf3      Nc6"}));
}

// The first row is the position times the rows that don't fit, rounded down: 0.99 * (30 - 10) =
// 19.8 gives 19, and the last, exclusive, is 19 + 10 = 29.
TEST(MoveListWindow, TheThumbPicksTheFirstRowWhenRowsOverflow) {
    struct Case {
        int rows, fit;
        double position;
        int first, last;
    } cases[] = {
        {5, 10, 0.7, 0, 5},  // all fit: every row from the top
        {10, 10, 1.0, 0, 10},  {30, 10, 0.0, 0, 10},   {30, 10, 1.0, 20, 30},
        {30, 10, 0.5, 10, 20}, {30, 10, 0.99, 19, 29},  // the whole part
        {0, 10, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        const CMoveListWnd::Range r = CMoveListWnd::VisibleRows(c.rows, c.fit, c.position);
        EXPECT_EQ(r.first, c.first) << c.rows << " " << c.position;
        EXPECT_EQ(r.last, c.last) << c.rows << " " << c.position;
    }
}

// The dialogs over a plain main window, with the program's own scripts and
// pictures; each step runs when the dialog's loop has nothing else to do.
class HistoryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(main.Create({nullptr, {0, 0, 800, 600}, 0, "main", plat::kStyleVisible})); }

    // Call this before DoModal, which returns only when a step closes the dialog. Each step leaves
    // the queue before it runs, so a nested loop would go on to the next step instead of repeating
    // this one.
    void WhenIdle(std::deque<std::function<void()>> steps) {
        steps_ = std::move(steps);
        session.Backend().SetIdleHook([this]() {
            if (steps_.empty()) return false;
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return true;
        });
    }
    void Screenshot(const std::string& name) {
        std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
        EXPECT_TRUE(session.SaveScreenshot(QV_BUILD_DIR "/gallery/" + name + ".png"));
    }
    void ClickOn(plat::Window& w, Point at) { session.Click(w.ClientToDesktop(at)); }

    // Declared before the window so that it is built first and destroyed last.
    plat::HeadlessSession session{{800, 600}};
    plat::Window main;
    std::deque<std::function<void()>> steps_;
};

TEST_F(HistoryDialogsTest, HistoryScrollsWithItsThumbAndCloses) {
    // 61 moves make 31 rows, the last with a first move only: index 60 % 8 = 4, "Bb5".
    const MoveLog log = LongLog(61);
    CHistoryDlg dialog(&main, {0, 0}, log);
    std::vector<CMoveListWnd::Range> seen;
    WhenIdle({
        [&] {
            ASSERT_TRUE(dialog.list.Alive());
            EXPECT_EQ(dialog.list.GetRect(), CHistoryDlg::kListRect);
            EXPECT_EQ(dialog.thumb.GetRect(), CHistoryDlg::kThumbTrack);
            EXPECT_EQ(dialog.thumb.owner, dialog.list.Handle());  // dragging repaints the list
            EXPECT_EQ(dialog.list.rows.size(), 31u);
            EXPECT_EQ(dialog.list.rows[30], "31. Bb5      ");
            seen.push_back(dialog.list.ShownRows());
            Screenshot("history_top");
            // Drag the thumb to the bottom of its track.
            const plat::Rect thumb = dialog.thumb.thumb_rect;
            const Point grab = dialog.thumb.ClientToDesktop({thumb.left + thumb.Width() / 2, thumb.top + 2});
            session.Press(grab);
            session.MoveMouse(grab + Point{0, 400});
            session.Release(grab + Point{0, 400});
        },
        [&] {
            seen.push_back(dialog.list.ShownRows());
            Screenshot("history_bottom");
            ClickOn(*dialog.FindChild(2000), {10, 10});  // HISTORY_OK
        },
    });
    EXPECT_EQ(dialog.DoModal(), tk::IDOK);
    // An ASSERT inside a step leaves only that lambda, so the size is checked before indexing.
    ASSERT_EQ(seen.size(), 2u);
    const int fit = CHistoryDlg::kListRect.Height() / dialog.list.LineHeight();
    // If all 31 rows fitted, dragging the thumb would change nothing.
    ASSERT_LT(fit, 31);
    EXPECT_EQ(seen[0].first, 0);
    EXPECT_EQ(seen[0].last, fit);
    EXPECT_EQ(seen[1].first, 31 - fit);
    EXPECT_EQ(seen[1].last, 31);
}

TEST_F(HistoryDialogsTest, GameMovesListsPairsAndKeepsTheChosenRow) {
    const MoveLog log = LongLog(41);
    CGameMovesDlg dialog(&main, &log);
    // Set before the dialog opens, this text is matched to its row: moves 5 and 6 form row index
    // 2.
    dialog.selection = "3. Bb5\t\ta6";
    WhenIdle({
        [&] {
            plat::PlainList& list = *dialog.list();
            EXPECT_EQ(list.RowCount(), 21);
            EXPECT_EQ(list.RowText(0), "1. e4\t\te5");
            EXPECT_EQ(list.RowText(20), "21. e4\t\t");
            EXPECT_EQ(list.Selection(), 2);
            EXPECT_EQ(list.ControlId(), CGameMovesDlg::kListId);
            ASSERT_TRUE(list.ScrollBar().has_value());
            Screenshot("game_moves");
            // Two pixels into row index 4, which holds moves 9 and 10; the texts repeat after
            // eight, so it reads e4 and e5 again.
            ClickOn(list, {10, list.ItemHeight() * 4 + 2});  // the fifth row
        },
        [&] {
            ClickOn(*dialog.FindChild(CGameMovesDlg::kOkId), {10, 10});
        },
    });
    EXPECT_EQ(dialog.DoModal(), plat::kIdOk);
    EXPECT_EQ(dialog.selection, "5. e4\t\te5");

    // Escape leaves the selection as it was; an empty game lists nothing.
    const MoveLog empty;
    CGameMovesDlg none(&main, &empty);
    // Replaces the used-up steps and hook of the first dialog.
    WhenIdle({[&] {
        EXPECT_EQ(none.list()->RowCount(), 0);
        EXPECT_EQ(none.list()->Selection(), plat::kNoRow);
        EXPECT_FALSE(none.list()->ScrollBar()->enabled);
        session.PressKey(plat::Key::Escape, 0, 27);
    }});
    EXPECT_EQ(none.DoModal(), plat::kIdCancel);
    EXPECT_EQ(none.selection, "");
}

}  // namespace
}  // namespace app
