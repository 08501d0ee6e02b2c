#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// One of a board skin's four pictures (flat or perspective, either way up).
// The view draws one at a time, so each keeps its compressed bytes and only
// the one on show holds its decoded pixels.
class BoardSkinPicture {
public:
    // Decodes the bytes to check them; false (and empty) when they do not
    // decode. The picture stays decoded until Hide.
    bool Load(std::span<const uint8_t> jpeg);

    tk::Size GetSize() const { return size_; }
    int GetWidth() const { return size_.width; }
    int GetHeight() const { return size_.height; }
    bool empty() const { return bytes_.empty(); }

    // The decoded picture, decoded again when it was hidden.
    const tk::CSkinImage& Shown();
    // Gives back the decoded pixels; the bytes stay.
    void Hide() { decoded_.Clear(); }
    bool Decoded() const { return !decoded_.empty(); }

private:
    std::vector<uint8_t> bytes_;
    tk::Size size_{-1, -1};
    tk::CSkinImage decoded_;
};

}  // namespace app
