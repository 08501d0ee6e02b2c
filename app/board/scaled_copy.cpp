/*
 * Serves the kept picture while size and interpolation match; a failed scaling leaves made_ false,
 * so the next call tries again instead of returning a stale picture.
 */
#include "app/board/scaled_copy.h"

namespace app {

const tk::CSkinImage* CScaledCopy::Of(const tk::CSkinImage& source, tk::Size size, int interpolation) {
    if (!made_ || size != size_ || interpolation != interpolation_) {
        made_ = image_.ResizeFrom(source, size.width, size.height, interpolation) != 0;
        size_ = size;
        interpolation_ = interpolation;
        if (!made_) image_.Clear();
    }
    return made_ ? &image_ : nullptr;
}

void CScaledCopy::Forget() {
    image_.Clear();
    made_ = false;
}

}  // namespace app
