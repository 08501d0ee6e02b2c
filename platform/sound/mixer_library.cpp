/*
 * Opens the SDL mixer library at run time and fills a table of function pointers from it. The
 * first Mixer() call runs Load, which looks up each entry through Find; later calls return the
 * same pointer. One absent function counts as no library at all, so a non-null result has a
 * complete table. A failed load is remembered as null and not tried again.
 */
#include "platform/sound/mixer_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace plat {
namespace {

constexpr char kMixerSoname[] = "libSDL2_mixer-2.0.so.0";

// F is deduced from the table field, so the pointer gets the type SDL_mixer.h declares for that
// function.
template <typename F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Stays loaded until the program ends: its audio thread and hooks may run
// until the device closes.
const MixerLibrary* Load() {
    void* library = dlopen(kMixerSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "quorvel: no sound: %s\n", dlerror());
        return nullptr;
    }
    static MixerLibrary mixer;
    MixerLibrary& m = mixer;
    const bool complete =
        Find(library, "Mix_OpenAudio", m.OpenAudio) && Find(library, "Mix_CloseAudio", m.CloseAudio) &&
        Find(library, "Mix_Init", m.Init) && Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
        Find(library, "Mix_ReserveChannels", m.ReserveChannels) &&
        Find(library, "Mix_ChannelFinished", m.ChannelFinished) && Find(library, "Mix_LoadWAV_RW", m.LoadWAV_RW) &&
        Find(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW) && Find(library, "Mix_FreeChunk", m.FreeChunk) &&
        Find(library, "Mix_PlayChannelTimed", m.PlayChannelTimed) && Find(library, "Mix_HaltChannel", m.HaltChannel) &&
        Find(library, "Mix_Playing", m.Playing) && Find(library, "Mix_GetChunk", m.GetChunk) &&
        Find(library, "Mix_LoadMUS", m.LoadMUS) && Find(library, "Mix_LoadMUS_RW", m.LoadMUS_RW) &&
        Find(library, "Mix_FreeMusic", m.FreeMusic) && Find(library, "Mix_PlayMusic", m.PlayMusic) &&
        Find(library, "Mix_HaltMusic", m.HaltMusic) && Find(library, "Mix_HookMusicFinished", m.HookMusicFinished);
    if (!complete) {
        std::fprintf(stderr, "quorvel: no sound: %s lacks a function the game uses\n", kMixerSoname);
        return nullptr;
    }
    return &mixer;
}

}  // namespace

const MixerLibrary* Mixer() {
    // C++ runs this initialisation once, and threads that call meanwhile wait for it to finish.
    static const MixerLibrary* const mixer = Load();
    return mixer;
}

}  // namespace plat
