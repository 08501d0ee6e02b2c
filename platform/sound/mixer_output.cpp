#include <chrono>
#include <thread>

#include "platform/sound/audio_device.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/mixer_library.h"

namespace plat {

void MixerOutput::PlayWave(std::span<const uint8_t> wave) {
    if (interrupted_ || !AudioDevice::Acquire()) return;
    const MixerLibrary& mix = *Mixer();
    SDL_RWops* source = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    Mix_Chunk* chunk = source ? mix.LoadWAV_RW(source, 1) : nullptr;
    // Not a sound we can decode: skipped like a missing one.
    if (chunk && AudioDevice::Play(chunk, AudioDevice::kSoundChannel) >= 0) {
        // The sound thread has nothing else to do meanwhile; polling keeps it simple.
        // A device that stops consuming cannot hold the thread past the sound's length.
        const auto bytes_per_second = AudioDevice::kFrequency * AudioDevice::kChannels * 2;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2) +
                           std::chrono::milliseconds(uint64_t{chunk->alen} * 1000 / bytes_per_second);
        while (mix.Playing(AudioDevice::kSoundChannel) && !interrupted_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mix.HaltChannel(AudioDevice::kSoundChannel);
    }
    if (chunk) mix.FreeChunk(chunk);
    AudioDevice::Release();
}

void MixerOutput::Interrupt() { interrupted_ = true; }

}  // namespace plat
