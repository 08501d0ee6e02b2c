// The geometry tool places cells and pieces exactly where the board view
// will look for them: its centres and its point-to-cell mapping follow the
// perspective board of the view.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/skingeom/perspective_board.h"

namespace {

using skingeom::Cell;
using skingeom::PerspectiveBoard;

PerspectiveBoard ExampleBoard() {
    // Corners (100, 50), (500, 50), (20, 450), (580, 450); far speed 0.6, near 1.0.
    return PerspectiveBoard({{{100, 50}, {500, 50}, {20, 450}, {580, 450}}}, 1.0, 0.6);
}

TEST(SkinGeometry, CentresFollowTheBoardViewsRows) {
    const auto board = ExampleBoard();
    const int row_y[8] = {69, 109, 153, 200, 250, 303, 359, 419};
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(static_cast<int>(board.Centre({row, 1}).y), row_y[row - 1]) << "row " << row;
    }
    // e2 on an unturned board: display row 7, column 5.
    const auto e2 = board.Centre({7, 5});
    EXPECT_EQ(static_cast<int>(e2.x), 332);
    EXPECT_EQ(static_cast<int>(e2.y), 359);
}

TEST(SkinGeometry, PointsMapBackToTheirCellsAndOffTheBoardToNone) {
    const auto board = ExampleBoard();
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column) {
            const auto c = board.Centre({row, column});
            const auto back = board.CellAt({std::trunc(c.x), std::trunc(c.y)});
            ASSERT_TRUE(back.has_value()) << row << ", " << column;
            EXPECT_EQ(back->row, row);
            EXPECT_EQ(back->column, column);
        }
    const struct { double x, y; } off[] = {{300, 49}, {300, 450}, {99, 50.5}, {19, 449}, {581, 449}, {300, -1000}};
    for (const auto& p : off) EXPECT_FALSE(board.CellAt({p.x, p.y}).has_value()) << p.x << ", " << p.y;
}

}  // namespace
