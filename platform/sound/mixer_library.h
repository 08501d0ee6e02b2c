#pragma once
#include <SDL_mixer.h>

namespace plat {

// The sound mixer library, loaded the first time something is to sound: a
// game that has not yet made a sound has not paid for the mixer and the
// many decoders it brings along. Without the library the game is silent.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_Init) Init;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_ReserveChannels) ReserveChannels;
    decltype(&Mix_ChannelFinished) ChannelFinished;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_GetChunk) GetChunk;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_HookMusicFinished) HookMusicFinished;

    int PlayChannel(int channel, Mix_Chunk* chunk, int loops) const {
        return PlayChannelTimed(channel, chunk, loops, -1);
    }
};

// The library, loaded on first call from any thread; null when it cannot be.
const MixerLibrary* Mixer();

}  // namespace plat
