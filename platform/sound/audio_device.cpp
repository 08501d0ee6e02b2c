#include "platform/sound/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

namespace plat {
namespace {

std::mutex mutex;
bool tried = false;
bool opened = false;
bool audible = false;

bool OpenMixer() {
    if (Mix_OpenAudio(AudioDevice::kFrequency, AUDIO_S16SYS, AudioDevice::kChannels, 1024) != 0) return false;
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(8);
    Mix_ReserveChannels(2);
    return true;
}

bool OpenDriver(const char* driver) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (driver && SDL_AudioInit(driver) != 0) return false;
    return OpenMixer();
}

}  // namespace

bool AudioDevice::Open() {
    std::lock_guard lock(mutex);
    if (!tried) {
        tried = true;
        opened = OpenDriver(nullptr);
        const char* name = SDL_GetCurrentAudioDriver();
        audible = opened && name && SDL_strcmp(name, "dummy") != 0;
        if (!opened) opened = OpenDriver("dummy");
    }
    return opened;
}

bool AudioDevice::Audible() {
    Open();
    std::lock_guard lock(mutex);
    return audible;
}

}  // namespace plat
