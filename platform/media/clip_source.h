#pragma once
// What the clip module (a library of its own, linked against the FFmpeg
// libraries and loaded only when a clip is opened) offers the program. Only
// plain types cross: the module is built with the program and shares its C++
// runtime, but none of the platform's code.
#include <cstdint>
#include <vector>

namespace plat {

enum class ClipStatus { kOpened, kUnreadable, kTooLarge };

struct ClipLimits {
    int max_side = 0;          // refused when wider or taller
    int64_t max_pixels = 0;    // refused when width x height is larger
    int sample_rate = 0;       // of the sound track handed out
    int64_t max_sound_ms = 0;  // the sound track is cut there
};

class ClipSource {
public:
    virtual ~ClipSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    enum class Next { kFrame, kEnd, kError };
    // Decodes the next frame as opaque 32-bit pixels (0xAARRGGBB) into a
    // buffer of Width() x Height() with `stride` pixels a row, with its time
    // from the clip's start.
    virtual Next NextFrame(uint32_t* pixels, int stride, int64_t& at_ms) = 0;
    // Back to the first frame.
    virtual bool Rewind() = 0;
    // The sound track as interleaved 16-bit stereo samples at the limits'
    // rate, up to the limits' length, read on first use; empty without one.
    virtual const std::vector<uint8_t>& Sound() = 0;
};

// The module's one entry point: a source, or null with the reason in `status`.
// The caller deletes the source. The version is part of the name, so a
// module of another build is not loaded by mistake.
using OpenClipSourceFunction = ClipSource* (*)(const char* path, const ClipLimits* limits, ClipStatus* status);
inline constexpr char kOpenClipSourceSymbol[] = "qv_open_clip_source_2";

}  // namespace plat
