#pragma once
#include "platform/gfx/geometry.h"

namespace plat {

// How a program drawn for a small screen is shown on a larger display, as a
// desktop does for programs that know nothing of pixel density: enlarged by
// the ratio Numerator() / Denominator(), whole or fractional. The program
// sees the display divided by the factor; input comes back the same way.
class DisplayScale {
public:
    DisplayScale() = default;  // one to one

    // The largest factor by which `content` fits `display` both ways; one to
    // one when it does not fit or no content is given.
    static DisplayScale ToFit(Size display, Size content);

    int Numerator() const { return num_; }
    int Denominator() const { return den_; }
    bool Enlarges() const { return num_ > den_; }
    bool Whole() const { return den_ == 1; }
    double Factor() const { return static_cast<double>(num_) / den_; }

    // The area the program sees. A whole factor leaves out a partial block
    // at the right and bottom; a fractional one rounds up, so that every
    // display pixel has a program pixel under it.
    Size LogicalSize(Size display) const;

    // The program pixel under a display pixel's centre.
    Point ToLogical(Point display_point) const;

    friend bool operator==(const DisplayScale&, const DisplayScale&) = default;

private:
    DisplayScale(int num, int den);

    int num_ = 1;
    int den_ = 1;
};

}  // namespace plat
