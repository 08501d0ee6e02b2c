/*
 * Opens a clip through the entry function of the loaded module and passes later calls on to the
 * ClipSource that it returned. Open goes from file check to module to source and turns each
 * failure into a ClipFailure. A ClipDecoder is made only once a source exists, so the other
 * methods use source_ without a null check.
 */
#include "platform/media/clip_decoder.h"

#include "platform/media/clip_module.h"
#include "platform/media/clip_source.h"
#include "platform/sound/audio_device.h"

namespace plat {

ClipDecoder::ClipDecoder(std::unique_ptr<ClipSource> source) : source_(std::move(source)) {}
// Defined here because the header only forward-declares ClipSource, and unique_ptr needs the
// complete type to delete it.
ClipDecoder::~ClipDecoder() = default;

std::unique_ptr<ClipDecoder> ClipDecoder::Open(const std::filesystem::path& file, ClipFailure* failure) {
    auto fail = [failure](ClipFailure why) {
        if (failure) *failure = why;
        return nullptr;
    };
    std::error_code error;
    // A FIFO or device in the clip's place would stop the decoder reading it.
    if (!std::filesystem::is_regular_file(file, error)) return fail(ClipFailure::kMissing);
    const OpenClipSourceFunction open = ClipModuleEntry();
    if (!open) return fail(ClipFailure::kNoDecoder);
    const ClipLimits limits{kMaxClipSide, kMaxClipPixels, AudioDevice::kFrequency, kMaxClipSoundMs};
    ClipStatus status = ClipStatus::kUnreadable;
    std::unique_ptr<ClipSource> source(open(file.c_str(), &limits, &status));
    if (!source) return fail(status == ClipStatus::kTooLarge ? ClipFailure::kTooLarge : ClipFailure::kUnreadable);
    if (failure) *failure = ClipFailure::kNone;
    return std::unique_ptr<ClipDecoder>(new ClipDecoder(std::move(source)));
}

Size ClipDecoder::FrameSize() const { return {source_->Width(), source_->Height()}; }

ClipDecoder::Next ClipDecoder::NextFrame(Surface& frame, int64_t& at_ms) {
    const Size size = FrameSize();
    // The source writes its rows straight into the surface, so the buffer must have the clip's
    // size first. A surface reused from call to call is resized only once.
    if (frame.GetSize().width != size.width || frame.GetSize().height != size.height) frame.Resize(size);
    switch (source_->NextFrame(frame.Row(0), frame.View().stride, at_ms)) {
    case ClipSource::Next::kFrame: return Next::kFrame;
    case ClipSource::Next::kEnd: return Next::kEnd;
    case ClipSource::Next::kError: break;
    }
    return Next::kError;
}

bool ClipDecoder::Rewind() { return source_->Rewind(); }

const std::vector<uint8_t>& ClipDecoder::Sound() { return source_->Sound(); }

}  // namespace plat
