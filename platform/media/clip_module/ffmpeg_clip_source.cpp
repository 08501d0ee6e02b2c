// The clip decoder on the FFmpeg libraries, built as a module of its own so
// that the program loads them only when a clip is played.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/media/clip_source.h"

namespace plat {
namespace {

// The FFmpeg free functions take the address of a pointer and null it. In these deleters that is
// the parameter, a copy that nobody reads afterwards.
struct FormatDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct DictionaryDeleter {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

bool WithinLimits(int width, int height, const ClipLimits& limits) {
    // Widening before the multiplication keeps two large header values from overflowing int. With
    // a side limit of 4096 and 16000000 pixels, 4096 x 3906 (15998976) passes and 4096 x 4096
    // (16777216) does not.
    return width <= limits.max_side && height <= limits.max_side && int64_t{width} * height <= limits.max_pixels;
}

// Decoders refuse pictures above this many pixels, also those that only
// look at the first frames to learn the streams.
std::unique_ptr<AVDictionary, DictionaryDeleter> DecoderOptions(const ClipLimits& limits) {
    AVDictionary* options = nullptr;
    // With flags 0 the dictionary copies both strings, so the temporary from to_string may go at
    // the end of the statement.
    av_dict_set(&options, "max_pixels", std::to_string(limits.max_pixels).c_str(), 0);
    return std::unique_ptr<AVDictionary, DictionaryDeleter>(options);
}

// The size a container's header gives its video streams is looked at before
// anything is decoded: a clip too large is refused at that point.
bool HeaderWithinLimits(const AVFormatContext& format, const ClipLimits& limits) {
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters& p = *format.streams[i]->codecpar;
        if (p.codec_type == AVMEDIA_TYPE_VIDEO && !WithinLimits(p.width, p.height, limits)) return false;
    }
    return true;
}

Format OpenFormat(const char* path, const ClipLimits& limits, ClipStatus& status) {
    // Unreadable is the answer for each early return but the one for size, and only the last step
    // changes it to kOpened.
    status = ClipStatus::kUnreadable;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path, nullptr, nullptr) != 0) return nullptr;
    // From here format owns the context and closes it on every return. A failed open leaves
    // nothing to close, so the return above needs no cleanup.
    Format format(raw);
    if (!HeaderWithinLimits(*raw, limits)) {
        status = ClipStatus::kTooLarge;
        return nullptr;
    }
    // avformat_find_stream_info takes one dictionary per stream and may replace each pointer with
    // one holding the options it did not use. The array therefore holds raw pointers, freed after
    // the call whether it succeeded or not.
    std::vector<AVDictionary*> options(raw->nb_streams, nullptr);
    for (AVDictionary*& o : options) o = DecoderOptions(limits).release();
    const int found = avformat_find_stream_info(raw, options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    if (found < 0) return nullptr;
    status = ClipStatus::kOpened;
    return format;
}

Codec OpenCodec(AVFormatContext* format, AVMediaType type, const ClipLimits& limits, int& stream) {
    const AVCodec* decoder = nullptr;
    // The result is the stream's index, or negative when the file has no stream of this type or no
    // decoder for it. The caller gets the index through `stream` to tell its packets from the
    // others.
    stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    auto options = DecoderOptions(limits);
    // avcodec_open2 swaps the dictionary for one with the options it did not recognise, so a
    // unique_ptr cannot keep hold of it. Whatever raw points to after the call is freed below,
    // also when opening failed.
    AVDictionary* raw = options.release();
    const bool opened = codec && avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) >= 0 &&
                        avcodec_open2(codec.get(), decoder, &raw) >= 0;
    av_dict_free(&raw);
    return opened ? std::move(codec) : nullptr;
}

class FfmpegClipSource final : public ClipSource {
public:
    FfmpegClipSource(std::string path, const ClipLimits& limits, Format format, Codec codec, int stream)
        : path_(std::move(path)),
          limits_(limits),
          format_(std::move(format)),
          codec_(std::move(codec)),
          stream_(stream) {}
    // sws_freeContext accepts null, which scaler_ still is when no frame was converted.
    ~FfmpegClipSource() override { sws_freeContext(scaler_); }

    int Width() const override { return codec_->width; }
    int Height() const override { return codec_->height; }
    Next NextFrame(uint32_t* pixels, int stride, int64_t& at_ms) override;
    bool Rewind() override;
    const std::vector<uint8_t>& Sound() override;

private:
    Next Receive();
    void DecodeSound();

    std::string path_;
    ClipLimits limits_;
    Format format_;
    Codec codec_;
    int stream_ = -1;
    Frame frame_{av_frame_alloc()};
    Packet packet_{av_packet_alloc()};
    SwsContext* scaler_ = nullptr;
    bool draining_ = false;
    bool sound_read_ = false;
    std::vector<uint8_t> sound_;
};

// Reads packets until the decoder hands out a frame.
ClipSource::Next FfmpegClipSource::Receive() {
    // Each pass asks for a frame before it reads, because one packet can yield several frames and
    // they must be taken out before more input goes in. AVERROR(EAGAIN) from the decoder means
    // that it needs another packet.
    for (;;) {
        const int got = avcodec_receive_frame(codec_.get(), frame_.get());
        if (got == 0) return Next::kFrame;
        if (got == AVERROR_EOF) return Next::kEnd;
        // A damaged frame is skipped, as players do; only reading can fail.
        if (got != AVERROR(EAGAIN) && got != AVERROR_INVALIDDATA) return Next::kError;
        // After the flush packet there is no more input to give, so without this return the loop
        // would go back to reading a finished file.
        if (draining_) return Next::kEnd;
        const int read = av_read_frame(format_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            draining_ = true;
            // A null packet says that no input follows, and the decoder then gives up the frames
            // it held back for reordering. The loop collects them one call at a time until
            // AVERROR_EOF.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (read < 0) return Next::kError;
        const bool ours = packet_->stream_index == stream_;
        const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
        // The decoder keeps its own reference to data it still needs, so the packet is released
        // whatever came of sending it, and also when it belongs to another stream.
        av_packet_unref(packet_.get());
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return Next::kError;
    }
}

ClipSource::Next FfmpegClipSource::NextFrame(uint32_t* pixels, int stride, int64_t& at_ms) {
    const Next next = Receive();
    if (next != Next::kFrame) return next;
    const AVFrame& f = *frame_;
    // Frames of another size than the first (a damaged stream) are scaled to it.
    scaler_ = sws_getCachedContext(scaler_, f.width, f.height, static_cast<AVPixelFormat>(f.format), Width(), Height(),
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return Next::kError;
    // BGRA is a packed format, so only the first plane is used. Its bytes B, G, R, A read as
    // 0xAARRGGBB in a little-endian uint32_t.
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
    // The caller counts a row in pixels, sws_scale in bytes: a stride of 320 becomes 1280.
    int strides[4] = {static_cast<int>(stride * sizeof(uint32_t)), 0, 0, 0};
    sws_scale(scaler_, f.data, f.linesize, 0, f.height, planes, strides);
    for (int y = 0; y < Height(); ++y)  // opaque, whatever the decoder left in alpha
        for (int x = 0; x < Width(); ++x) pixels[static_cast<ptrdiff_t>(y) * stride + x] |= 0xFF000000u;
    const AVStream& stream = *format_->streams[stream_];
    int64_t pts = f.best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f.best_effort_timestamp;
    // Times count from the stream's own start, which need not be 0. With a time base of 1/25 and a
    // start of 50, a timestamp of 75 becomes 25 units and at_ms becomes 1000.
    if (stream.start_time != AV_NOPTS_VALUE) pts -= stream.start_time;
    at_ms = av_rescale_q(pts, stream.time_base, AVRational{1, 1000});
    av_frame_unref(frame_.get());
    return Next::kFrame;
}

bool FfmpegClipSource::Rewind() {
    // Decoding can only begin at a keyframe, so the flag asks for one at or before the target, not
    // after it.
    if (av_seek_frame(format_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // The decoder still holds frames and references from the old position, which would mix with
    // the new ones. Flushing drops them and also ends a drain, so that packets are accepted again
    // after the clip has run to its end.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    return true;
}

const std::vector<uint8_t>& FfmpegClipSource::Sound() {
    if (!sound_read_) {
        // Set before decoding, so that a clip without usable sound is searched once and not on
        // every call.
        sound_read_ = true;
        DecodeSound();
    }
    return sound_;
}

// A second reader of its own, so the pictures' position is left alone.
void FfmpegClipSource::DecodeSound() {
    ClipStatus status;
    Format format = OpenFormat(path_.c_str(), limits_, status);
    int stream = -1;
    Codec codec = format ? OpenCodec(format.get(), AVMEDIA_TYPE_AUDIO, limits_, stream) : nullptr;
    // This and the returns below leave sound_ empty, which stands for a clip without sound.
    if (!codec) return;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, limits_.sample_rate, &codec->ch_layout, codec->sample_fmt,
                            codec->sample_rate, 0, nullptr) < 0)
        return;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler(raw);
    if (swr_init(raw) < 0) return;
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    std::vector<uint8_t>& pcm = sound_;
    // A small file can hold hours of sound (silence compresses to nothing):
    // what lies past the limit is not decoded.
    constexpr size_t kBytesPerSample = 4;  // 16-bit stereo
    // The 64-bit factor comes first, so the product does not overflow: 600000 ms at 44100 Hz is
    // 26460000000, then 26460000 samples and 105840000 bytes. Multiplying by the sample size last
    // keeps the limit on a whole stereo sample.
    const size_t most = static_cast<size_t>(limits_.max_sound_ms * limits_.sample_rate / 1000) * kBytesPerSample;
    auto convert = [&](const uint8_t** data, int samples) {
        // An upper bound that counts samples the resampler still holds from earlier calls. The
        // buffer grows by this much first and is cut back to what was really made.
        int room = swr_get_out_samples(raw, samples);
        if (room <= 0 || pcm.size() >= most) return;
        size_t at = pcm.size();
        pcm.resize(at + static_cast<size_t>(room) * kBytesPerSample);
        uint8_t* out = pcm.data() + at;
        int made = swr_convert(raw, &out, room, data, samples);
        // A negative result is an error and adds nothing. The minimum cuts the chunk that crosses
        // the limit.
        pcm.resize(std::min(most, at + static_cast<size_t>(made > 0 ? made : 0) * kBytesPerSample));
    };
    auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            // extended_data lists all the planes, also for planar sound with more channels than
            // the data array has room for.
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
        }
    };
    while (pcm.size() < most && av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
    }
    // The decoder is flushed before the resampler, since its last frames still have to pass
    // through it. The null input in the final convert then brings out the samples held back by the
    // rate conversion.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    convert(nullptr, 0);
}

}  // namespace
}  // namespace plat

// C linkage keeps the name unmangled, so dlsym finds it as written in kOpenClipSourceSymbol, and
// default visibility exports it. The returned source owns the format and the codec.
extern "C" __attribute__((visibility("default"))) plat::ClipSource* qv_open_clip_source_2(
    const char* path, const plat::ClipLimits* limits, plat::ClipStatus* status) {
    using namespace plat;
    av_log_set_level(AV_LOG_ERROR);  // a clip that plays needs no remarks on stderr
    Format format = OpenFormat(path, *limits, *status);
    if (!format) return nullptr;
    int stream = -1;
    Codec codec = OpenCodec(format.get(), AVMEDIA_TYPE_VIDEO, *limits, stream);
    // A decoder can open without knowing the picture size, and then there is nothing to scale
    // frames to.
    if (!codec || codec->width <= 0 || codec->height <= 0) {
        *status = ClipStatus::kUnreadable;
        return nullptr;
    }
    // Checked again because a header that gives no size passes the first check as 0 x 0, and the
    // real size is learned only from the stream itself.
    if (!WithinLimits(codec->width, codec->height, *limits)) {
        *status = ClipStatus::kTooLarge;
        return nullptr;
    }
    *status = ClipStatus::kOpened;
    return new FfmpegClipSource(path, *limits, std::move(format), std::move(codec), stream);
}

// Stops the build when this signature drifts from the type that the program casts the dlsym result
// to, a mismatch the cast would hide.
static_assert(std::is_same_v<decltype(&qv_open_clip_source_2), plat::OpenClipSourceFunction>);
