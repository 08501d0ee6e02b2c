/*
 * Writes a surface view to disk as an RGB PNG through libpng, removing the file again if any step
 * fails.
 */
#include "platform/gfx/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace plat {

namespace {

bool WriteRows(FILE* file, SurfaceView pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The buffer is created before setjmp so that an error jump does not skip its destructor.
    std::vector<png_byte> row(static_cast<size_t>(pixels.width) * 3);
    bool ok = false;
    // libpng reports errors by jumping back here with a non-zero value. The block is then passed
    // over with ok still false, and control reaches the cleanup below.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < pixels.height; ++y) {
            const Pixel* from = pixels.Row(y);
            for (int x = 0; x < pixels.width; ++x) {
                // Alpha is dropped and the colours are written as stored, that is, premultiplied.
                row[3 * x] = static_cast<png_byte>(RedOf(from[x]));
                row[3 * x + 1] = static_cast<png_byte>(GreenOf(from[x]));
                row[3 * x + 2] = static_cast<png_byte>(BlueOf(from[x]));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool WritePng(const std::string& path, SurfaceView pixels) {
    // Checked before opening, since "wb" would truncate an existing file.
    if (pixels.Empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = WriteRows(file, pixels);
    // fclose flushes buffered data, so it can fail after every row seemed written. It stands first
    // in the expression so that the file is closed even when ok is already false.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace plat
