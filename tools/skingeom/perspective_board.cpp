/*
 * Maps between screen points and board cells by way of two fractions: the linear screen height s
 * between the top and bottom corners, and the board depth u that the scale's Inverse gives for it.
 * CellAt and DepthAt go from screen to board, Centre goes back through Forward.
 */
#include "tools/skingeom/perspective_board.h"

#include <cmath>

namespace skingeom {

PerspectiveBoard::PerspectiveBoard(const std::array<PointF, 4>& corners, double near_speed, double far_speed)
    : corners_(corners) {
    scale_.Set(far_speed, near_speed);
}

// The result is a pair of x values: its y member holds the right end's x, not a height.
PointF PerspectiveBoard::RowEnds(double s) const {
    const auto& p = corners_;
    return {p[0].x * (1 - s) + p[2].x * s, p[1].x * (1 - s) + p[3].x * s};
}

double PerspectiveBoard::DepthAt(double y) const {
    const double s = (y - corners_[0].y) / (corners_[2].y - corners_[0].y);
    return scale_.Inverse(s);
}

std::optional<Cell> PerspectiveBoard::CellAt(PointF p) const {
    const double s = (p.y - corners_[0].y) / (corners_[2].y - corners_[0].y);
    const double u = scale_.Inverse(s);
    // NaN would pass the range test below, since its comparisons are all false.
    if (std::isnan(u)) return std::nullopt;
    const PointF ends = RowEnds(s);
    // Adding 1 before truncating keeps points just above the board out of row 1: u = -0.05 gives
    // 0.6, so row 0, which is refused.
    const double row = std::trunc(8 * u + 1);
    const double column = std::trunc(8 * (p.x - ends.x) / (ends.y - ends.x) + 1);
    if (row < 1 || row > 8 || column < 1 || column > 8) return std::nullopt;
    return Cell{static_cast<int>(row), static_cast<int>(column)};
}

PointF PerspectiveBoard::Centre(Cell cell) const {
    const double t = (cell.row - 0.5) / 8;
    const double s = scale_.Forward(t);
    const PointF ends = RowEnds(s);
    return {ends.x + (cell.column - 0.5) * (ends.y - ends.x) / 8, corners_[0].y + (corners_[2].y - corners_[0].y) * s};
}

}  // namespace skingeom
