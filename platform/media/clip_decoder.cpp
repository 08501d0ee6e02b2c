#include "platform/media/clip_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/sound/audio_device.h"

namespace plat {
namespace {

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
using Format = std::unique_ptr<AVFormatContext, FormatDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

Format OpenFormat(const std::filesystem::path& file) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) != 0) return nullptr;
    Format format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0) return nullptr;
    return format;
}

Codec OpenCodec(AVFormatContext* format, AVMediaType type, int& stream) {
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

}  // namespace

struct ClipDecoder::Video {
    Format format;
    Codec codec;
    int stream = -1;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    SwsContext* scaler = nullptr;
    bool draining = false;

    ~Video() { sws_freeContext(scaler); }
};

ClipDecoder::ClipDecoder() = default;
ClipDecoder::~ClipDecoder() = default;

std::unique_ptr<ClipDecoder> ClipDecoder::Open(const std::filesystem::path& file) {
    av_log_set_level(AV_LOG_ERROR);  // a clip that plays needs no remarks on stderr
    auto video = std::make_unique<Video>();
    video->format = OpenFormat(file);
    if (!video->format) return nullptr;
    video->codec = OpenCodec(video->format.get(), AVMEDIA_TYPE_VIDEO, video->stream);
    if (!video->codec || video->codec->width <= 0 || video->codec->height <= 0 ||
        video->codec->width > 8192 || video->codec->height > 8192)
        return nullptr;
    std::unique_ptr<ClipDecoder> clip(new ClipDecoder());
    clip->video_ = std::move(video);
    clip->sound_ = DecodeSound(file);
    return clip;
}

Size ClipDecoder::FrameSize() const { return {video_->codec->width, video_->codec->height}; }

ClipDecoder::Next ClipDecoder::NextFrame(Surface& out, int64_t& at_ms) {
    Video& v = *video_;
    for (;;) {
        int got = avcodec_receive_frame(v.codec.get(), v.frame.get());
        if (got == 0) break;
        if (got == AVERROR_EOF) return Next::kEnd;
        // A damaged frame is skipped, as players do; only reading can fail.
        if (got != AVERROR(EAGAIN) && got != AVERROR_INVALIDDATA) return Next::kError;
        if (v.draining) return Next::kEnd;
        int read = av_read_frame(v.format.get(), v.packet.get());
        if (read == AVERROR_EOF) {
            v.draining = true;
            avcodec_send_packet(v.codec.get(), nullptr);
            continue;
        }
        if (read < 0) return Next::kError;
        bool ours = v.packet->stream_index == v.stream;
        int sent = ours ? avcodec_send_packet(v.codec.get(), v.packet.get()) : 0;
        av_packet_unref(v.packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return Next::kError;
    }
    const AVFrame& f = *v.frame;
    const Size size = FrameSize();
    // Frames of another size than the first (a damaged stream) are scaled to it.
    v.scaler = sws_getCachedContext(v.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format), size.width,
                                    size.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!v.scaler) return Next::kError;
    if (out.GetSize().width != size.width || out.GetSize().height != size.height) out.Resize(size);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.Row(0)), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(out.View().stride * sizeof(Pixel)), 0, 0, 0};
    sws_scale(v.scaler, f.data, f.linesize, 0, f.height, planes, strides);
    for (int y = 0; y < size.height; ++y)  // opaque, whatever the decoder left in alpha
        for (int x = 0; x < size.width; ++x) out.Row(y)[x] |= 0xFF000000u;
    const AVRational base = v.format->streams[v.stream]->time_base;
    int64_t pts = f.best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f.best_effort_timestamp;
    int64_t start = v.format->streams[v.stream]->start_time;
    if (start != AV_NOPTS_VALUE) pts -= start;
    at_ms = av_rescale_q(pts, base, AVRational{1, 1000});
    av_frame_unref(v.frame.get());
    return Next::kFrame;
}

bool ClipDecoder::Rewind() {
    Video& v = *video_;
    if (av_seek_frame(v.format.get(), v.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(v.codec.get());
    v.draining = false;
    return true;
}

std::vector<uint8_t> ClipDecoder::DecodeSound(const std::filesystem::path& file) {
    std::vector<uint8_t> pcm;
    Format format = OpenFormat(file);
    int stream = -1;
    Codec codec = format ? OpenCodec(format.get(), AVMEDIA_TYPE_AUDIO, stream) : nullptr;
    if (!codec) return pcm;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, AudioDevice::kFrequency, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0)
        return pcm;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler(raw);
    if (swr_init(raw) < 0) return pcm;
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    auto convert = [&](const uint8_t** data, int samples) {
        int room = swr_get_out_samples(raw, samples);
        if (room <= 0) return;
        size_t at = pcm.size();
        pcm.resize(at + static_cast<size_t>(room) * 4);
        uint8_t* out = pcm.data() + at;
        int made = swr_convert(raw, &out, room, data, samples);
        pcm.resize(at + static_cast<size_t>(made > 0 ? made : 0) * 4);
    };
    auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    convert(nullptr, 0);
    return pcm;
}

}  // namespace plat
