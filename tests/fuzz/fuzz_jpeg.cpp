// Pictures come from skin packs and from files beside the program: the
// decoder must reject anything malformed without ending the process.
#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/picture/skin_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    tk::CSkinImage picture;
    if (picture.LoadJpegBytes(bytes)) {
        tk::CSkinImage scaled;
        scaled.ResizeFrom(picture, picture.GetWidth() / 2 + 1, picture.GetHeight() / 2 + 1, 3);
    }
    tk::CSkinImage masked;
    masked.LoadJpegWithMaskBytes(bytes, bytes, 128);
    return 0;
}
