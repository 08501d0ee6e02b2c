/*
 * Plays a clip in a child window by holding decoded frames against the clock. Open decodes one
 * frame as a trial, rewinds and creates the window. Play fixes started_at_, starts the sound and a
 * timer, and OnTimer moves frames that are due from next_ to frame_ for OnPaint. The end, a read
 * error and Stop go through Finish, which tells the parent; Close and OnDestroy stop without
 * telling it.
 */
#include "platform/media/clip_window.h"

#include "platform/files/path_resolution.h"
#include "platform/gfx/blit.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/mixer_library.h"
#include "platform/time/clock.h"
#include "platform/ui/message_queue.h"

namespace plat {
namespace {

constexpr int kFrameTimer = 1;
constexpr int kTickMs = 10;
// The 2 is the size of a 16-bit sample in bytes; 48000 Hz in stereo would give 192.
constexpr int kBytesPerMs = AudioDevice::kFrequency * AudioDevice::kChannels * 2 / 1000;

}  // namespace

ClipFailure CheckClip(std::string_view stored_path) {
    ClipFailure failure = ClipFailure::kNone;
    ClipDecoder::Open(ResolvePath(stored_path), &failure);
    return failure;
}

ClipWindow::ClipWindow() = default;

ClipWindow::~ClipWindow() { StopSound(); }

bool ClipWindow::Open(Window& parent, std::string_view stored_path, int control_id) {
    Close();
    clip_ = ClipDecoder::Open(ResolvePath(stored_path));
    if (!clip_) return false;
    int64_t at = 0;
    // A clip can open and still yield no frame, so one is decoded here to make Open fail and not
    // Play. The rewind lets playback begin with that same frame.
    if (clip_->NextFrame(next_, at) != ClipDecoder::Next::kFrame || !clip_->Rewind()) {
        clip_.reset();
        return false;
    }
    frame_ = Surface(clip_->FrameSize());
    if (!Create(WindowParams(&parent, Rect::FromSize(clip_->FrameSize()), control_id, "clip", 0))) {
        clip_.reset();
        return false;
    }
    position_ = 0;
    next_at_ = -1;
    ended_ = false;
    return true;
}

Size ClipWindow::NativeSize() const { return clip_ ? clip_->FrameSize() : Size{}; }

bool ClipWindow::Play() {
    if (!clip_ || !Alive()) return false;
    if (playing_) return true;
    if (ended_) {
        if (!clip_->Rewind()) return false;
        ended_ = false;
        position_ = 0;
        next_at_ = -1;
    }
    // Moves the start into the past by the time already played. Stopped at 3000 and resumed at
    // clock time 10000, it becomes 7000, and clip time goes on from 3000.
    started_at_ = NowMs() - position_;
    playing_ = true;
    StartSound(position_);
    StartTimer(kFrameTimer, kTickMs);
    OnTimer(kFrameTimer);  // the first frame at once
    return true;
}

void ClipWindow::Stop() {
    if (playing_) Finish(kMediaModeStopped);
}

void ClipWindow::Close() {
    playing_ = false;
    StopSound();
    if (Alive()) Destroy();
    clip_.reset();
}

void ClipWindow::OnDestroy() {
    playing_ = false;
    StopSound();
}

void ClipWindow::Finish(int mode) {
    position_ = NowMs() - started_at_;
    playing_ = false;
    StopTimer(kFrameTimer);
    StopSound();
    if (Parent()) PostTo(Parent()->Handle(), kMediaNotifyMode, Handle(), mode);
}

void ClipWindow::OnTimer(int timer_id) {
    if (timer_id != kFrameTimer || !playing_) return;
    const int64_t now = NowMs() - started_at_;
    bool shown = false;
    for (;;) {
        // A negative time means that no frame is waiting in next_. One that is not due yet keeps
        // its time, so later ticks do not decode past it.
        if (next_at_ < 0) {
            switch (clip_->NextFrame(next_, next_at_)) {
            case ClipDecoder::Next::kFrame: break;
            case ClipDecoder::Next::kEnd:
                ended_ = true;
                Finish(kMediaModeStopped);
                return;
            case ClipDecoder::Next::kError:
                ended_ = true;
                Finish(kMediaModeNotReady);
                return;
            }
        }
        // With now at 100 and frames at 40, 80 and 120, the loop swaps in 40, then 80, leaves 120
        // waiting and repaints once.
        if (next_at_ > now) break;
        std::swap(frame_, next_);  // frames whose time has passed replace one another
        next_at_ = -1;
        shown = true;
    }
    if (shown) Invalidate(false);
}

void ClipWindow::OnPaint(Canvas& canvas) { Copy(canvas, {0, 0}, frame_.View(), Rect::FromSize(frame_.GetSize())); }

void ClipWindow::StartSound(int64_t from_ms) {
    StopSound();
    const auto& sound = clip_->Sound();
    const size_t skip = static_cast<size_t>(from_ms) * kBytesPerMs;
    if (sound.size() <= skip || !AudioDevice::Acquire()) return;
    // The chunk points into the decoder's sound buffer without copying it, so clip_ must outlive
    // chunk_. That is why Close stops the sound before it resets clip_.
    chunk_ =
        Mixer()->QuickLoad_RAW(const_cast<uint8_t*>(sound.data() + skip), static_cast<Uint32>(sound.size() - skip));
    if (chunk_ && AudioDevice::Play(chunk_, AudioDevice::kClipChannel) < 0) StopSound();
    AudioDevice::Release();
}

void ClipWindow::StopSound() {
    if (!chunk_) return;
    AudioDevice::Discard(chunk_, AudioDevice::kClipChannel);
    chunk_ = nullptr;
}

}  // namespace plat
