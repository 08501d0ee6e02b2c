#pragma once

#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// One picture scaled to one size, kept until another size is asked for: a
// dragged piece keeps its size over most pointer motions, and scaling it
// anew on each of them costs more than the rest of the redraw.
class CScaledCopy {
public:
    // The source scaled to size, made again only when size or interpolation
    // differ from the kept copy's; null when the source has no pixels. The
    // owner calls Forget when the source changes.
    const tk::CSkinImage* Of(const tk::CSkinImage& source, tk::Size size, int interpolation);
    void Forget();

private:
    tk::CSkinImage image_;
    tk::Size size_;
    int interpolation_ = 0;
    bool made_ = false;
};

}  // namespace app
