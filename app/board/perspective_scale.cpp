#include "app/board/perspective_scale.h"

#include <cmath>
#include <limits>

namespace app {

bool CPerspectiveScale::Set(double far, double near) {
    if (!(far > 0.0) || !(near > 0.0) || !std::isfinite(far) || !std::isfinite(near)) return false;
    far_speed = far;
    near_speed = near;
    mean = (far + near) / 2.0;
    return true;
}

double CPerspectiveScale::Forward(double t) const {
    const double d = near_speed - far_speed;
    return (d * t * t / 2.0 + far_speed * t) / mean;
}

double CPerspectiveScale::Inverse(double y) const {
    // Root of d/2 t^2 + f t - y m = 0 written as 2c / (f + sqrt(f^2 + 2dc)):
    // the same root as (sqrt(f^2 + 2dc) - f) / d where d > 0, but it stays
    // right for d < 0 (the other form picks the far root there) and needs no
    // special case for d = 0.
    const double c = y * mean;
    const double d = near_speed - far_speed;
    const double radicand = far_speed * far_speed + 2.0 * d * c;
    if (radicand < 0.0) return std::numeric_limits<double>::quiet_NaN();
    const double denominator = far_speed + std::sqrt(radicand);
    if (denominator == 0.0) return std::numeric_limits<double>::quiet_NaN();
    return 2.0 * c / denominator;
}

}  // namespace app
