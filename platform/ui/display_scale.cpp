#include "platform/ui/display_scale.h"

#include <cstdint>
#include <numeric>

namespace plat {

namespace {

// Floor of a / b for b > 0, also for negative a.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

DisplayScale::DisplayScale(int num, int den) {
    const int common = std::gcd(num, den);
    num_ = num / common;
    den_ = den / common;
}

DisplayScale DisplayScale::ToFit(Size display, Size content) {
    if (content.width <= 0 || content.height <= 0 || display.width <= 0 || display.height <= 0) return {};
    // The tighter of display.width / content.width and display.height / content.height.
    const bool width_limits = int64_t{display.width} * content.height <= int64_t{display.height} * content.width;
    const DisplayScale fit =
        width_limits ? DisplayScale(display.width, content.width) : DisplayScale(display.height, content.height);
    return fit.Enlarges() ? fit : DisplayScale();
}

Size DisplayScale::LogicalSize(Size display) const {
    if (Whole()) return {display.width / num_, display.height / num_};
    return {static_cast<int>(CeilDiv(int64_t{display.width} * den_, num_)),
            static_cast<int>(CeilDiv(int64_t{display.height} * den_, num_))};
}

Point DisplayScale::ToLogical(Point p) const {
    // The centre x + 1/2, so (2x + 1) * den / (2 * num), floored: points left
    // of or above the display stay outside.
    auto map = [this](int v) { return static_cast<int>(FloorDiv((2 * int64_t{v} + 1) * den_, 2 * int64_t{num_})); };
    return {map(p.x), map(p.y)};
}

}  // namespace plat
