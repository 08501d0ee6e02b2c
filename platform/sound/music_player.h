#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/media/media_mode.h"

struct _Mix_Music;

namespace plat {

// Background music from MP3 files, playing beside the sounds and clips.
// Reports kMediaModeStopped when a track ends or is stopped; a file that
// cannot be opened reports nothing (Open fails), so a caller that starts the
// next track on "stopped" can never spin on a bad file. Only one player's
// track plays at a time.
class MusicPlayer {
public:
    // `on_mode` is called on the audio thread: it must only hand the mode on.
    explicit MusicPlayer(std::function<void(int mode)> on_mode);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Opens a stored path (resolved without regard to case), closing any
    // previous track without a report.
    bool Open(std::string_view stored_path);
    // Plays the open track from its start; false when none is open.
    bool Play();
    void Stop();
    // Silently drops the track.
    void Close();

    bool playing() const { return playing_; }

private:
    static void OnMusicFinished();
    void ReleaseDevice();

    std::function<void(int)> on_mode_;
    _Mix_Music* music_ = nullptr;
    std::atomic<bool> playing_{false};
    std::atomic<bool> holding_{false};  // of the audio device
    static std::atomic<MusicPlayer*> active_;
};

}  // namespace plat
