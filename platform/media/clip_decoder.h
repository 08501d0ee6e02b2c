#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace plat {

// Reads a video clip (AVI and whatever else the FFmpeg libraries open):
// frames one after another as opaque 32-bit surfaces at the clip's own size,
// and the whole sound track at once as 16-bit stereo samples at the audio
// device's rate.
class ClipDecoder {
public:
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // Null when the file cannot be opened or holds no video it can decode.
    static std::unique_ptr<ClipDecoder> Open(const std::filesystem::path& file);

    Size FrameSize() const;
    enum class Next { kFrame, kEnd, kError };
    // Decodes the next frame into `frame`, with its time from the start.
    Next NextFrame(Surface& frame, int64_t& at_ms);
    // Back to the first frame.
    bool Rewind();
    // Interleaved stereo samples for the audio device; empty without sound.
    const std::vector<uint8_t>& Sound() const { return sound_; }

private:
    struct Video;
    ClipDecoder();
    static std::vector<uint8_t> DecodeSound(const std::filesystem::path& file);

    std::unique_ptr<Video> video_;
    std::vector<uint8_t> sound_;
};

}  // namespace plat
