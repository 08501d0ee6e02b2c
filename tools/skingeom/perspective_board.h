#pragma once
#include <array>
#include <optional>

#include "app/board/perspective_scale.h"

namespace skingeom {

struct PointF {
    double x = 0;
    double y = 0;
};

// Display cell: row 1 at the top, column 1 at the left, as the board view
// numbers them.
struct Cell {
    int row = 0;
    int column = 0;
};

// The perspective playing area of a board skin: corners top-left, top-right,
// bottom-left, bottom-right and the row speeds, mapped the way the board view
// maps squares and points.
class PerspectiveBoard {
public:
    PerspectiveBoard(const std::array<PointF, 4>& corners, double near_speed, double far_speed);

    // Cell under a point, or nothing off the board.
    std::optional<Cell> CellAt(PointF p) const;
    // Centre of a cell, before the view truncates it to whole pixels.
    PointF Centre(Cell cell) const;
    // Board depth (0 far, 1 near) of a screen row; NaN off the mapping.
    double DepthAt(double y) const;

    const std::array<PointF, 4>& corners() const { return corners_; }

private:
    PointF RowEnds(double s) const;  // x of the left and right end at screen fraction s

    std::array<PointF, 4> corners_;
    app::CPerspectiveScale scale_;
};

}  // namespace skingeom
