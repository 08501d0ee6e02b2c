#include "toolkit/picture/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/files/regular_file.h"

namespace tk {
namespace {

// A stream with more scans than this is hostile: progressive decoding cost
// grows with the scan count.
constexpr int kMaxScans = 500;
// A picture file larger than this is no picture of ours.
constexpr uint64_t kMaxJpegFileBytes = 64u << 20;
// Working memory the library may take for one picture (progressive
// pictures keep all coefficients); more fails the decode.
constexpr long kMaxWorkingMemory = 512L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr) {}

// The library warns, and goes on with made-up data, when the stream is cut
// short or damaged; such a picture is refused. Warnings about unknown header
// revisions say nothing about the data and are let pass.
void OnEmit(j_common_ptr info, int level) {
    constexpr int kWarning = -1;
    if (level != kWarning) return;
    const int code = info->err->msg_code;
    if (code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR) return;
    OnError(info);
}

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) OnError(info);
}

// Failures jump back to the caller's setjmp; warnings of damage fail too.
void UseErrorManager(jpeg_decompress_struct& info, ErrorManager& errors) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    errors.base.emit_message = OnEmit;
}

// Runs the whole decode inside one frame that holds no object with a
// destructor between setjmp and the library's calls, so a longjmp out of
// the library skips nothing of ours.
bool DecodeInto(jpeg_decompress_struct& info, std::span<const uint8_t> bytes, std::optional<PixelImage>& out) {
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    UseErrorManager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxWorkingMemory;
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The size is checked before jpeg_start_decompress, which allocates for
    // the whole picture (all coefficients of a progressive one).
    if ((info.num_components != 1 && info.num_components != 3) ||
        info.image_width > static_cast<unsigned>(kMaxDecodedSide) ||
        info.image_height > static_cast<unsigned>(kMaxDecodedSide) ||
        !WithinDecodeLimits(static_cast<int>(info.image_width), static_cast<int>(info.image_height))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.jpeg_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    info.out_color_space = JCS_EXT_BGR;
    out = PixelImage::Create(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                             PixelLayout::Colour);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The header alone, in a frame of its own for the same reason.
bool ReadHeaderInto(jpeg_decompress_struct& info, std::span<const uint8_t> bytes, Size& out) {
    ErrorManager errors;
    UseErrorManager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    if (read) out = Size{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return read;
}

}  // namespace

std::optional<Size> ReadJpegSize(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    Size size;
    if (!ReadHeaderInto(info, bytes, size)) return std::nullopt;
    return size;
}

std::optional<PixelImage> DecodeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    std::optional<PixelImage> out;
    if (!DecodeInto(info, bytes, out)) return std::nullopt;
    return out;
}

std::optional<PixelImage> DecodeJpegFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (plat::ReadRegularFile(path, kMaxJpegFileBytes, bytes) != 0) return std::nullopt;
    return DecodeJpeg(bytes);
}

}  // namespace tk
