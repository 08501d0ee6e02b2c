#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/media/clip_decoder.h"
#include "platform/media/media_mode.h"
#include "platform/ui/window.h"

struct Mix_Chunk;

namespace plat {

// What opening a stored path with a clip window would meet, without a
// window: kNone when the clip opens.
ClipFailure CheckClip(std::string_view stored_path);

// A child window that plays a video clip at its own size, with its sound.
// It tells its parent through the queue (kMediaNotifyMode): stopped (525)
// when the clip ends or is stopped, not ready (524) when reading the clip
// fails while playing (a damaged frame is only skipped). A file that cannot be opened makes Open fail and reports
// nothing, so a caller waiting for "stopped" is never misled.
class ClipWindow : public Window {
public:
    ClipWindow();
    ~ClipWindow() override;

    // Creates the window, hidden, at (0, 0) of `parent` with the clip's size.
    bool Open(Window& parent, std::string_view stored_path, int control_id = 0);
    Size NativeSize() const;
    // Plays from the start (after the end) or from where it was stopped.
    bool Play();
    void Stop();
    // Stops without a report and destroys the window.
    void Close();
    bool Playing() const { return playing_; }

protected:
    void OnPaint(Canvas& canvas) override;
    void OnTimer(int timer_id) override;
    void OnDestroy() override;

private:
    void Finish(int mode);
    void StartSound(int64_t from_ms);
    void StopSound();

    std::unique_ptr<ClipDecoder> clip_;
    Surface frame_;  // the frame on show
    Surface next_;   // decoded, waiting for its time
    int64_t next_at_ = -1;
    int64_t started_at_ = 0;  // clock time of the clip's start
    int64_t position_ = 0;    // clip time reached when stopped
    bool playing_ = false;
    bool ended_ = false;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace plat
