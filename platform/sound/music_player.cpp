#include "platform/sound/music_player.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

#include "platform/files/path_resolution.h"
#include "platform/files/regular_file.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/mixer_library.h"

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
    if (player) player->ReleaseDevice();
}

// The device is held while a track plays; the end of a track gives it back.
void MusicPlayer::ReleaseDevice() {
    if (holding_.exchange(false)) AudioDevice::Release();
}

namespace {

// Tracks are streamed, so any length plays.
constexpr uint64_t kMaxMusicFileBytes = std::numeric_limits<uint64_t>::max();

// The decoder reads through the descriptor that passed the regular-file
// check: opened by name, a FIFO in a track's place would block the game.
// Null for what is no track file.
SDL_RWops* OpenTrackFile(const std::filesystem::path& path) {
    int fd = -1;
    if (OpenRegularFile(path, kMaxMusicFileBytes, fd) != 0) return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) std::fclose(file);
    return stream;
}

}  // namespace

bool MusicPlayer::Open(std::string_view stored_path) {
    Close();
    // Checked first: what is no track file never opens the device.
    SDL_RWops* track = OpenTrackFile(ResolvePath(stored_path));
    if (!track) return false;
    // Loading needs the device's format; it closes again unless played.
    if (!AudioDevice::Acquire()) {
        SDL_RWclose(track);
        return false;
    }
    music_ = Mixer()->LoadMUS_RW(track, 1);  // closes the track file, also on failure
    AudioDevice::Release();
    return music_ != nullptr;
}

bool MusicPlayer::Play() {
    if (!music_) return false;
    // Whatever plays now (this track again, or another player's) ends unreported.
    const MixerLibrary& mix = *Mixer();
    if (MusicPlayer* previous = active_.exchange(nullptr)) {
        mix.HaltMusic();
        previous->playing_ = false;
        previous->ReleaseDevice();
    }
    if (!holding_ && !AudioDevice::Acquire()) return false;
    holding_ = true;
    mix.HookMusicFinished(&MusicPlayer::OnMusicFinished);
    playing_ = true;
    active_ = this;
    if (mix.PlayMusic(music_, 0) != 0) {
        active_ = nullptr;
        playing_ = false;
        ReleaseDevice();
        return false;
    }
    return true;
}

void MusicPlayer::Stop() {
    if (active_.load() == this && playing_) Mixer()->HaltMusic();  // reports stopped through the hook
}

void MusicPlayer::Close() {
    MusicPlayer* self = this;
    if (active_.compare_exchange_strong(self, nullptr)) Mixer()->HaltMusic();
    playing_ = false;
    ReleaseDevice();
    if (music_) Mixer()->FreeMusic(music_);
    music_ = nullptr;
}

}  // namespace plat
