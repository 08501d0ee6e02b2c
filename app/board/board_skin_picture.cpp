#include "app/board/board_skin_picture.h"

namespace app {

bool BoardSkinPicture::Load(std::span<const uint8_t> jpeg) {
    bytes_.clear();
    size_ = {-1, -1};
    if (!decoded_.LoadJpegBytes(jpeg)) return false;
    bytes_.assign(jpeg.begin(), jpeg.end());
    size_ = decoded_.GetSize();
    return true;
}

const tk::CSkinImage& BoardSkinPicture::Shown() {
    // The bytes decoded once already; a failure now leaves the picture empty.
    if (decoded_.empty() && !bytes_.empty()) decoded_.LoadJpegBytes(bytes_);
    return decoded_;
}

}  // namespace app
