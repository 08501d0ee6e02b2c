#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace plat {

class ClipSource;

// Clips are bounded as pictures are: a larger one is refused from its
// header, before a frame is decoded.
inline constexpr int kMaxClipSide = 4096;
inline constexpr int64_t kMaxClipPixels = 16'000'000;
// The sound track is held decoded while the clip plays (about 10 MB a
// minute), so only its first minutes are.
inline constexpr int64_t kMaxClipSoundMs = 10 * 60 * 1000;

// Why a clip did not open.
enum class ClipFailure {
    kNone,
    kMissing,     // no regular file there
    kNoDecoder,   // the clip module or its libraries cannot be loaded
    kTooLarge,    // frames beyond the bounds above
    kUnreadable,  // not a clip the decoder can read
};

// Reads a video clip (AVI and whatever else the clip module opens): frames
// one after another as opaque 32-bit surfaces at the clip's own size, and
// its sound track (the first minutes) as 16-bit stereo samples at the audio
// device's rate.
class ClipDecoder {
public:
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // Null when the clip cannot be opened, with the reason in `failure`.
    static std::unique_ptr<ClipDecoder> Open(const std::filesystem::path& file, ClipFailure* failure = nullptr);

    Size FrameSize() const;
    enum class Next { kFrame, kEnd, kError };
    // Decodes the next frame into `frame`, with its time from the start.
    Next NextFrame(Surface& frame, int64_t& at_ms);
    // Back to the first frame.
    bool Rewind();
    // Interleaved stereo samples for the audio device, read on first use, at
    // most kMaxClipSoundMs of them; empty without sound.
    const std::vector<uint8_t>& Sound();

private:
    explicit ClipDecoder(std::unique_ptr<ClipSource> source);

    std::unique_ptr<ClipSource> source_;
};

}  // namespace plat
