/*
 * Checks the board view's arithmetic without opening a window: squares to pixel centres, pixels
 * back to squares, pieces to sprites and search results to status texts. Geometry fills in a
 * Display's orientation, playing areas and row scale by hand, so the expected pixels can be worked
 * out on paper. Centres go out through SquareToPoint and back through PointToSquare, and the two
 * must undo each other flat or in perspective, turned or not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/board/display.h"

namespace app {
namespace {

using engine::Square;

Square Named(const char* text) { return engine::SquareFromText(text); }

// A view with the flat and perspective playing areas of the worked numbers.
struct Geometry {
    // The flat area has 50-pixel squares, so a8 centres on 20 + 25 = 45 and h1 on 20 + 7 * 50 + 25
    // = 395. The trapezoid is 400 wide at y 50 and 560 wide at y 450.
    Geometry(bool flat, bool turned) : view(nullptr) {
        view.d2view = flat ? 1 : 0;
        view.turned = turned ? 1 : 0;
        view.board_rect = {20, 20, 420, 420};
        view.trapezoid = {tk::Point{100, 50}, {500, 50}, {20, 450}, {580, 450}};
        view.scale.Set(0.6, 1.0);
    }
    Display view;
};

TEST(DisplayGeometry, SquareCentres) {
    struct Case {
        bool flat, turned;
        const char* square;
        tk::Point centre;
    };
    // Turning mirrors rows and files together, so d7 turned lands on the pixel of e2 unturned. At
    // y 359 the trapezoid runs from about x 38 to 562, and the middle of the fifth of its eight
    // files is 332.
    const Case cases[] = {
        {true, false, "a8", {45, 45}},  {true, false, "h1", {395, 395}},  {true, true, "h1", {45, 45}},
        {true, true, "a8", {395, 395}}, {false, false, "e2", {332, 359}}, {false, true, "d7", {332, 359}},
    };
    for (const Case& c : cases) {
        Geometry g(c.flat, c.turned);
        tk::Point p;
        g.view.SquareToPoint(Named(c.square), p);
        EXPECT_EQ(p, c.centre) << c.square << (c.flat ? " flat" : " perspective") << (c.turned ? " turned" : "");
        EXPECT_EQ(g.view.PointToSquare(p), Named(c.square)) << c.square;
    }
}

TEST(DisplayGeometry, PerspectiveRowsWidenTowardTheViewer) {
    // These centres fit y = 50 + 500 * (0.6 * t + 0.2 * t * t) with t = (row + 0.5) / 8: row 6 has
    // t = 0.8125 and gives 359.
    const int expected[8] = {69, 109, 153, 200, 250, 303, 359, 419};
    for (bool turned : {false, true}) {
        Geometry g(false, turned);
        for (int row = 0; row < 8; ++row) {
            for (int file = 0; file < 8; ++file) {
                const Square square(row * 8 + file);
                tk::Point p;
                g.view.SquareToPoint(square, p);
                EXPECT_EQ(p.y, expected[turned ? 7 - row : row]) << square.Value();
                EXPECT_EQ(g.view.PointToSquare(p), square) << square.Value() << (turned ? " turned" : "");
            }
        }
    }
    // Equal speeds space the rows evenly.
    Geometry even(false, false);
    even.view.scale.Set(1.0, 1.0);
    for (int row = 0; row < 8; ++row) {
        tk::Point p;
        even.view.SquareToPoint(Square(row * 8), p);
        EXPECT_EQ(p.y, 50 + static_cast<int>(400 * (row + 0.5) / 8));
    }
}

TEST(DisplayGeometry, PointsOffTheBoard) {
    struct Case {
        bool flat, turned;
        tk::Point p;
        const char* square;  // nullptr: no square
    };
    // The far limits are outside: x 420 flat and y 450 in perspective give no square. At y 60 the
    // trapezoid's left edge has reached x 98, so x 99 is on a8 and x 90 is not.
    const Case cases[] = {
        {true, false, {30, 30}, "a8"},
        {true, true, {30, 30}, "h1"},
        {true, false, {19, 100}, nullptr},
        {true, false, {420, 100}, nullptr},
        {true, false, {100, -5}, nullptr},
        {true, false, {-30, -30}, nullptr},
        {false, false, {300, 49}, nullptr},
        {false, false, {300, 450}, nullptr},
        // Far above the far edge no depth exists at all.
        {false, false, {300, -500}, nullptr},
        {false, false, {300, -100000}, nullptr},
        {false, false, {90, 60}, nullptr},
        {false, false, {99, 60}, "a8"},
        {false, false, {-100000, 300}, nullptr},
        {false, false, {100000, 300}, nullptr},
        {false, true, {300, 449}, "d8"},
    };
    for (const Case& c : cases) {
        Geometry g(c.flat, c.turned);
        EXPECT_EQ(g.view.PointToSquare(c.p), c.square ? Named(c.square) : Square::None)
            << c.p.x << "," << c.p.y << (c.flat ? " flat" : " perspective");
    }
    // A speed ratio that puts no depth above the far edge.
    Geometry narrowing(false, false);
    // With the speeds swapped the rows follow 50 + 500 * (t - 0.2 * t * t), which peaks at y 675,
    // so no depth answers to y 700.
    narrowing.view.scale.Set(1.0, 0.6);
    EXPECT_EQ(narrowing.view.PointToSquare({300, 700}), Square::None);
}

TEST(DisplayGeometry, PlainSpritesAndStatusTexts) {
    Display view(nullptr);
    EXPECT_EQ(view.GetPlainSprite(engine::Piece::Empty), nullptr);
    EXPECT_EQ(view.GetPlainSprite(engine::Piece::None), nullptr);
    // White's sprites follow Black's six in the same order: the queen is number 4 of its side, so
    // the white one is 6 + 4 = 10.
    EXPECT_EQ(view.GetPlainSprite(engine::Piece::Make(engine::kQueen, engine::kWhite)), &view.sprites[10]);
    EXPECT_EQ(view.GetPlainSprite(engine::Piece::Make(engine::kPawn, engine::kBlack)), &view.sprites[0]);

    std::string shown;
    view.status_sink = [&](const std::string& text) { shown = text; };
    engine::SearchResult result;
    // The distance from 9999 counts half-moves: 9999 - 9995 = 4, which is two moves.
    result.value = 9995;
    EXPECT_EQ(view.ShowStatus(result), "Mate in 2!");
    EXPECT_EQ(shown, "Mate in 2!");
    result.value = 9999;
    EXPECT_EQ(view.ShowStatus(result), "Checkmate!");
    // Every state, resignation and out-of-range values included, gets a word.
    for (int state = -3; state < engine::kGameStateCount + 3; ++state) {
        result.state = static_cast<engine::GameState>(state);
        // The value goes back to 0 so that the state, not the mate score left from above, picks
        // the text.
        result.value = 0;
        EXPECT_EQ(view.ShowStatus(result).size(), 9u) << state;
    }
}

}  // namespace
}  // namespace app
