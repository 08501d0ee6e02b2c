/*
 * Builds JPEG pictures in memory with libjpeg, one scanline at a time, from a callback that gives
 * each pixel's value. SolidJpeg and GreyJpeg hand EncodeJpeg a constant callback, while
 * WithFrameSize patches the bytes of a finished JPEG without encoding again.
 */
#include "jpeg_fixture.h"

#include <cstdio>

#include <jpeglib.h>

namespace tk::test {

std::vector<uint8_t> EncodeJpeg(int width, int height, int components, const std::function<uint32_t(int, int)>& pixel,
                                bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and zero makes jpeg_mem_dest allocate the output with malloc and grow it
    // as needed, so it is released with free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space and would overwrite the quality and sampling factors,
    // so they come first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            if (components == 1) {
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(v);
            } else if (components == 4) {
                // Four components are taken from the top byte down: 0x11223344 fills the pixel
                // with 0x11, 0x22, 0x33, 0x44.
                for (int c = 0; c < 4; ++c)
                    row[static_cast<size_t>(x * 4 + c)] = static_cast<uint8_t>(v >> (24 - 8 * c));
            } else {
                row[static_cast<size_t>(x * 3)] = static_cast<uint8_t>(v >> 16);
                row[static_cast<size_t>(x * 3 + 1)] = static_cast<uint8_t>(v >> 8);
                row[static_cast<size_t>(x * 3 + 2)] = static_cast<uint8_t>(v);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t rgb) {
    return EncodeJpeg(width, height, 3, [rgb](int, int) { return rgb; });
}

std::vector<uint8_t> GreyJpeg(int width, int height, uint8_t level) {
    return EncodeJpeg(width, height, 1, [level](int, int) { return level; });
}

std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height) {
    // From the marker at i, the length takes i + 2 and i + 3, the precision i + 4, then height and
    // width follow, high byte first: height 300 is stored as 0x01, 0x2C. Without a match the bytes
    // come back unchanged.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return jpeg;
}

}  // namespace tk::test
