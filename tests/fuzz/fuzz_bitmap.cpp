// Bitmaps come from skin packs as pictures do: the decoder must reject
// anything malformed without ending the process, and what it accepts is a
// picture within the decode limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "toolkit/picture/bitmap_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = tk::DecodeBitmap(std::span<const uint8_t>(data, size));
    if (image &&
        (image->width() <= 0 || image->height() <= 0 || !tk::WithinDecodeLimits(image->width(), image->height())))
        std::abort();
    return 0;
}
