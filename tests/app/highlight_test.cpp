/*
 * Checks the marks that the board shows on its squares while a piece is dragged, a move is made or
 * a hint is given, and the dialog that sets which of them appear. The layer gets a fake host for
 * the board's geometry and a virtual clock for fading, so the order of marks, their strength at a
 * given millisecond and the areas to repaint can be stated exactly. The dialog tests click through
 * a scripted face and then read what was stored in the settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/highlight.h"
#include "platform/gfx/surface.h"
#include "platform/time/clock.h"
#include "platform/ui/input_state.h"
#include "ui_fixture.h"

namespace app {
namespace {

using engine::Square;

Square Sq(const char* text) { return engine::SquareFromText(text); }

// The playing area is 400 pixels wide and high from (20, 20), so a flat square measures 50. Seen
// from White, e2 is column 4, row 6 and covers (220, 320) to (270, 370).
class FlatBoardHost : public HighlightHost {
public:
    bool FlatBoard() const override { return flat; }
    bool Turned() const override { return turned; }
    tk::Rect FlatPlayingArea() const override { return {20, 20, 420, 420}; }
    bool flat = true;
    bool turned = false;
};

// One highlight reduced to what the tests look at. The kinds are 0 picked, 1 legal drop, 2 illegal
// drop, 3 target, 4 move and 5 hint.
struct Mark {
    const char* square;
    int kind;
    bool fading;
    bool operator==(const Mark&) const = default;
};

// Lets a failed check print a mark briefly: a fading target on e3 reads "e3/3f".
std::ostream& operator<<(std::ostream& out, const Mark& m) {
    return out << m.square << "/" << m.kind << (m.fading ? "f" : "");
}

class HighlightTest : public ::testing::Test {
protected:
    // The clock goes in before a test adds marks, so that fading is timed by it. The three
    // switches are set to 1 so that no kind is held back unless a test turns it off.
    HighlightTest() {
        plat::InstallClock(&clock);
        layer.owner = &host;
        layer.status = 1;
        layer.allmoves = 1;
        layer.hint = 1;
    }
    // The installed clock is a member of this fixture and must be taken out before it is
    // destroyed.
    ~HighlightTest() override { plat::InstallClock(nullptr); }

    // The names follow Square::Value(), which runs from a8 = 0 along each rank to h1 = 63, so e2
    // is 52. The order of the layer's list is kept, because the tests check it too.
    std::vector<Mark> Marks() const {
        static const char* const names[64] = {
            "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8", "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7",
            "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6", "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5",
            "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4", "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3",
            "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2", "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"};
        std::vector<Mark> out;
        for (const CHighlight& h : layer.items) out.push_back({names[h.square.Value()], h.kind, h.fade_start != 0});
        return out;
    }
    // Draws everything once into a scratch picture, as a paint does.
    void DrawAll() {
        plat::Surface s({440, 440});
        plat::Canvas c(s);
        layer.DrawAll(c, {0, 0});
    }

    // Starts above 0 because Marks reads a fade_start of 0 as "not fading".
    plat::VirtualClock clock{5000};
    FlatBoardHost host;
    CHighlightLayer layer;
};

TEST_F(HighlightTest, DraggingWithoutFadingMovesOneDropMark) {
    host.flat = false;  // nothing fades on the perspective board
    layer.AddHighlight(Sq("e2"), kHighlightPicked);
    layer.AddHighlight(Sq("e3"), kHighlightTarget);
    layer.AddHighlight(Sq("e4"), kHighlightTarget);
    layer.AddHighlight(Sq("e2"), kHighlightIllegalDrop);
    layer.AddHighlight(Sq("e3"), kHighlightLegalDrop);
    layer.AddHighlight(Sq("f3"), kHighlightIllegalDrop);
    // Leaving e3 turned its legal drop back into a plain target in the same place of the list, and
    // the drop mark on e2 went without taking the picked mark on that square with it.
    EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}, {"e3", 3, false}, {"e4", 3, false}, {"f3", 2, false}}));
    Square target;
    layer.DropTarget(target);
    EXPECT_EQ(target, Sq("f3"));
}

TEST_F(HighlightTest, DraggingWithFadingLeavesFadingMarksBehind) {
    layer.AddHighlight(Sq("e2"), kHighlightPicked);
    layer.AddHighlight(Sq("e3"), kHighlightTarget);
    layer.AddHighlight(Sq("e2"), kHighlightIllegalDrop);
    EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}, {"e3", 3, true}, {"e2", 2, false}}));
    layer.AddHighlight(Sq("e3"), kHighlightLegalDrop);
    // The target on e3 is reused at full strength; the mark on e2 starts fading.
    EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}, {"e3", 1, false}, {"e2", 2, true}}));
    // Returning to e2 revives the fading drop mark there instead of adding another, so the list
    // stays at three entries.
    layer.AddHighlight(Sq("e2"), kHighlightIllegalDrop);
    EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}, {"e3", 1, true}, {"e2", 2, false}}));
    // Nothing on d4 can be revived, so a fourth entry is appended. The clock stands still
    // throughout, which is why no fading mark has gone yet.
    layer.AddHighlight(Sq("d4"), kHighlightIllegalDrop);
    EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}, {"e3", 1, true}, {"e2", 2, true}, {"d4", 2, false}}));
}

TEST_F(HighlightTest, SettingsDecideWhichKindsAreAdded) {
    struct Case {
        int status, allmoves, hint;
        std::vector<Mark> expected;
    };
    // "status" governs the picked and drop marks, "allmoves" the targets and "hint" the hint; the
    // move mark on d4 is added whatever they say.
    const Case cases[] = {
        {0, 0, 0, {{"d4", 4, false}}},
        {1, 0, 0, {{"a1", 0, false}, {"b1", 2, false}, {"d4", 4, false}}},
        {0, 1, 0, {{"c1", 3, false}, {"d4", 4, false}}},
        {0, 0, 1, {{"d4", 4, false}, {"e4", 5, false}}},
    };
    // On the perspective board nothing fades, so each expected mark can be listed as steady.
    host.flat = false;
    for (const Case& c : cases) {
        layer.Clear();
        layer.status = c.status;
        layer.allmoves = c.allmoves;
        layer.hint = c.hint;
        layer.AddHighlight(Sq("a1"), kHighlightPicked);
        layer.AddHighlight(Sq("b1"), kHighlightIllegalDrop);
        layer.AddHighlight(Sq("c1"), kHighlightTarget);
        layer.AddHighlight(Sq("d4"), kHighlightMove);
        layer.AddHighlight(Sq("e4"), kHighlightHint);
        // Neither a mark without a square nor the unknown kind 6 on the next line may enter the
        // list, whatever the settings.
        layer.AddHighlight(Square::None, kHighlightMove);
        layer.AddHighlight(Sq("f4"), 6);
        EXPECT_EQ(Marks(), c.expected) << c.status << c.allmoves << c.hint;
    }
}

TEST_F(HighlightTest, FadingMarksWeakenAndGoAfter965Milliseconds) {
    layer.AddHighlight(Sq("e2"), kHighlightPicked);
    layer.AddHighlight(Sq("e3"), kHighlightTarget);
    const struct {
        int64_t at;
        // The strength is 255 - ms * 255 / 1000 in whole numbers: 500 ms gives 255 - 127 = 128 and
        // 964 ms gives 255 - 245 = 10. At 965 ms it would be 9, and the mark is removed.
        int alpha;  // -1: removed
    } steps[] = {{0, 255}, {500, 128}, {964, 10}, {965, -1}};
    const int64_t start = clock.NowMs();
    for (const auto& step : steps) {
        clock.AdvanceTo(start + step.at);
        // Drawing is what updates the strength and drops spent marks, so it has to come before the
        // checks.
        DrawAll();
        if (step.alpha < 0) {
            EXPECT_EQ(Marks(), (std::vector<Mark>{{"e2", 0, false}})) << step.at;
        } else {
            ASSERT_EQ(layer.items.size(), 2u) << step.at;
            EXPECT_EQ(layer.items[1].alpha, step.alpha) << step.at;
        }
    }
    // With fading off the same marks stay.
    layer.fade = 0;
    layer.AddHighlight(Sq("e4"), kHighlightTarget);
    // Five seconds is far beyond the 965 ms limit, so the target on e4 would be gone if it were
    // fading.
    clock.Advance(5000);
    DrawAll();
    EXPECT_EQ(layer.items.size(), 2u);
}

TEST_F(HighlightTest, FadingSurvivesTheTickCountWrapping) {
    // This is 256 ms before a 32-bit millisecond count returns to 0. After 656 ms the count reads
    // 400, and only a difference taken modulo 2^32 still gives 656, for a strength of 255 - 167 =
    // 88.
    clock.AdvanceTo(0xFFFFFF00LL);
    layer.AddHighlight(Sq("e3"), kHighlightTarget);
    clock.Advance(0x100 + 400);  // the 32-bit tick has wrapped
    DrawAll();
    ASSERT_EQ(layer.items.size(), 1u);
    EXPECT_EQ(layer.items[0].alpha, 255 - 656 * 255 / 1000);
}

TEST_F(HighlightTest, RepaintAreasAndDropTarget) {
    layer.AddHighlight(Sq("e2"), kHighlightPicked);
    Square target;
    layer.DropTarget(target);
    EXPECT_EQ(target, Square::None);
    // A single move mark is not yet a target; when the second one, on h1, follows, the target is
    // that later square.
    layer.AddHighlight(Sq("a8"), kHighlightMove);
    layer.DropTarget(target);
    EXPECT_EQ(target, Square::None);
    layer.AddHighlight(Sq("h1"), kHighlightMove);
    layer.DropTarget(target);
    EXPECT_EQ(target, Sq("h1"));

    tk::Rect timer;
    layer.TimerRect(timer);
    EXPECT_EQ(timer, (tk::Rect{20, 20, 420, 420}));  // a8 to h1, not the picked e2
    tk::Rect dirty;
    layer.AddDirty(dirty);
    EXPECT_EQ(dirty, (tk::Rect{20, 20, 420, 420}));
    layer.Clear();
    layer.AddHighlight(Sq("a8"), kHighlightMove);
    layer.AddHighlight(Sq("e2"), kHighlightMove);
    // Emptied so that the result holds the area of the next call alone.
    dirty = {};
    layer.AddDirty(dirty);
    EXPECT_EQ(dirty, (tk::Rect{220, 320, 270, 370}));  // all but the first
    // Turning mirrors both axes: e2 moves to column 3, row 1 at (170, 70) and a8 to the last
    // corner, ending at (420, 420). The rectangle spans both.
    host.turned = true;
    layer.TimerRect(timer);
    EXPECT_EQ(timer, (tk::Rect{170, 70, 420, 420}));  // e2 and a8 seen from Black's side
}

TEST_F(HighlightTest, CellsIndexTheScreenNotTheBoard) {
    host.flat = false;
    EXPECT_EQ(layer.CellIndex(Sq("a1")), 0);
    EXPECT_EQ(layer.CellIndex(Sq("h8")), 63);
    // The index is row * 8 + column from the viewer's near left corner: e2 is 1 * 8 + 4 = 12.
    // Turning the board gives 63 minus that, so a cell belongs to a place on the screen and not to
    // a named square.
    EXPECT_EQ(layer.CellIndex(Sq("e2")), 12);
    host.turned = true;
    EXPECT_EQ(layer.CellIndex(Sq("h8")), 0);
    EXPECT_EQ(layer.CellIndex(Sq("a1")), 63);
}

TEST_F(HighlightTest, CutsOutsideThePictureStayTransparent) {
    tk::CSkinImage picture, mask;
    picture.FillColor(20, 20, 0x0000FF);
    mask.FillColor(10, 10, 0xFFFFFF);
    struct Case {
        int x, y;
        tk::Point opaque, clear;
    };
    // A 10 by 10 cell is cut from a 20 by 20 picture. At offset 15 the point (4, 4) falls on 19,
    // inside, and (6, 6) on 21, outside; at -5 the point (7, 7) falls on 2 and (2, 2) on -3. The
    // last cut misses the picture entirely, and -1 says that there is no opaque point to test.
    const Case cases[] = {{15, 15, {4, 4}, {6, 6}}, {-5, -5, {7, 7}, {2, 2}}, {500, -500, {-1, -1}, {5, 5}}};
    for (const Case& c : cases) {
        CHighlightCell cell;
        cell.Cut(picture, picture, picture, mask, c.x, c.y);
        const auto& p = cell.looks[0].pixels();
        // Even a cut that lies wholly outside must have pixels, or the checks below could not read
        // them.
        ASSERT_TRUE(p) << c.x;
        if (c.opaque.x >= 0) {
            EXPECT_EQ(p->at(c.opaque.x, c.opaque.y, 4), 255) << c.x;
        }
        EXPECT_EQ(p->at(c.clear.x, c.clear.y, 4), 0) << c.x;
        EXPECT_EQ(p->at(c.clear.x, c.clear.y, 3), 0) << c.x;
    }
}

class HighlightDialogTest : public tk::test::UiTest {
protected:
    HighlightDialogTest() {
        AddFace("highlight", 340, 210);
        for (const char* name : {"CHECK_BOX_1", "CHECK_BOX_2", "CHECK_BOX_3", "CHECK_BOX_4", "PREF_OK", "PREF_CANCEL"})
            AddButtonPictures(name, 16, 16);
        // Has no control with id 2003, so one of the five settings is left without a box.
        resources.AddScript("highlight",
                            "face highlight 171 212\r\n"
                            "jbut check CHECK_BOX_1 2001 94 47\r\n"
                            "jbut check CHECK_BOX_2 2002 94 67\r\n"
                            "jbut check CHECK_BOX_3 2004 94 87\r\n"
                            "jbut check CHECK_BOX_4 2005 94 107\r\n"
                            "jbut PREF_OK 2008 162 172\r\n"
                            "jbut PREF_CANCEL 2009 252 172\r\n");
        settings.WriteInt("highl_status", 1);
    }
    // Opens the dialog, clicks the named buttons and returns the stored values.
    std::vector<int> Run(std::vector<std::string> clicks) {
        // A new layer for each run takes its values from the settings, so a second run starts from
        // what the first one stored.
        CHighlightLayer layer(&settings);
        plat::Window frame;
        frame.Create({nullptr, {0, 0, 800, 600}});
        // ShowSettings does not return until the dialog closes, so the clicks are made from inside
        // its loop, one each time the loop falls idle. Returning false says that there was nothing
        // to do.
        session.Backend().SetIdleHook([&]() {
            auto* dialog = dynamic_cast<tk::CSkinDialog*>(plat::ActiveWindow());
            if (!dialog || clicks.empty()) return false;
            ClickOn(*dialog->FindButton(clicks.front(), 0));
            clicks.erase(clicks.begin());
            dialog->Post(plat::msg::kNull);
            return true;
        });
        layer.ShowSettings(&frame, {0, 0});
        // The hook refers to local variables and must not outlive this call.
        session.Backend().SetIdleHook(nullptr);
        std::vector<int> out;
        // The fallback 99 marks a value that was never stored.
        for (const char* name : {"highl_status", "highl_allmoves", "highl_statistic", "highl_hint", "highl_fade"})
            out.push_back(settings.ReadInt(name, 99));
        return out;
    }
};

TEST_F(HighlightDialogTest, OkStoresEveryBoxAndTheMissingOneAsMinusOne) {
    // Boxes 1 to 4 stand for status, allmoves, hint and fade. Status starts at 1 from the fixture
    // and fading starts on, so the click on box 4 turns it off.
    EXPECT_EQ(Run({"CHECK_BOX_2", "CHECK_BOX_4", "PREF_OK"}), (std::vector<int>{1, 1, -1, 0, 0}));
    // Opening again with "highl_statistic" at -1 works as before.
    EXPECT_EQ(Run({"CHECK_BOX_1", "PREF_OK"}), (std::vector<int>{0, 1, -1, 0, 0}));
}

TEST_F(HighlightDialogTest, TheDeliveredScriptBindsTheSameControls) {
    tk::Env().resources = nullptr;  // the program's own pack
    // Box 3 turns the hint on, while fading keeps its starting value of 1 because box 4 is not
    // clicked.
    EXPECT_EQ(Run({"CHECK_BOX_3", "PREF_OK"}), (std::vector<int>{1, 0, -1, 1, 1}));
}

TEST_F(HighlightDialogTest, CancelStoresNothing) {
    // Only the status written by the fixture is there; the other four still give the fallback, so
    // not even unchanged values were written.
    EXPECT_EQ(Run({"CHECK_BOX_1", "CHECK_BOX_3", "PREF_CANCEL"}), (std::vector<int>{1, 99, 99, 99, 99}));
}

}  // namespace
}  // namespace app
