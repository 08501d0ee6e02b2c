#pragma once

namespace app {

// Maps a depth on the perspective board (0 far edge, 1 near edge) to a
// fraction of the board's screen height and back. The row speed grows
// linearly from the far edge to the near edge, so rows near the viewer get
// more screen height when the near speed is the larger one.
class CPerspectiveScale {
public:
    CPerspectiveScale() = default;
    virtual ~CPerspectiveScale() = default;

    // Both speeds must be positive and finite; other values leave the scale
    // as it was and return false, since they would divide by zero or by a
    // negative mean.
    bool Set(double far, double near);

    double Forward(double t) const;
    // NaN where no depth maps to y (screen rows beyond the far edge when the
    // speeds differ); callers treat that as "no square, no scale".
    double Inverse(double y) const;

    double far_speed = 1.0;
    double near_speed = 1.0;
    double mean = 1.0;
};

}  // namespace app
