#include "platform/sound/music_player.h"

#include <SDL_mixer.h>

#include "platform/files/path_resolution.h"
#include "platform/sound/audio_device.h"

namespace plat {

std::atomic<MusicPlayer*> MusicPlayer::active_{nullptr};

MusicPlayer::MusicPlayer(std::function<void(int mode)> on_mode) : on_mode_(std::move(on_mode)) {}

MusicPlayer::~MusicPlayer() { Close(); }

// Runs on the audio thread with the audio locked, also from inside
// Mix_HaltMusic; a player leaving clears active_ before halting, so it is
// never reached once gone.
void MusicPlayer::OnMusicFinished() {
    MusicPlayer* player = active_.load();
    if (player && player->playing_.exchange(false)) player->on_mode_(kMediaModeStopped);
}

bool MusicPlayer::Open(std::string_view stored_path) {
    Close();
    if (!AudioDevice::Open()) return false;
    music_ = Mix_LoadMUS(ResolvePath(stored_path).c_str());
    return music_ != nullptr;
}

bool MusicPlayer::Play() {
    if (!music_) return false;
    // Whatever plays now (this track again, or another player's) ends unreported.
    if (MusicPlayer* previous = active_.exchange(nullptr)) {
        Mix_HaltMusic();
        previous->playing_ = false;
    }
    Mix_HookMusicFinished(&MusicPlayer::OnMusicFinished);
    playing_ = true;
    active_ = this;
    if (Mix_PlayMusic(music_, 0) != 0) {
        playing_ = false;
        return false;
    }
    return true;
}

void MusicPlayer::Stop() {
    if (active_.load() == this && playing_) Mix_HaltMusic();  // reports stopped through the hook
}

void MusicPlayer::Close() {
    MusicPlayer* self = this;
    if (active_.compare_exchange_strong(self, nullptr)) Mix_HaltMusic();
    playing_ = false;
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace plat
