/*
 * Synthesises a short tone and plays it through the shared audio device. The first call that gets
 * the device builds the samples and wraps them in a chunk, which later calls reuse. One mutex
 * guards the samples, the chunk and the last channel used.
 */
#include "platform/sound/warning_beep.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/sound/audio_device.h"
#include "platform/sound/mixer_library.h"

namespace plat {
namespace {

constexpr double kToneHz = 880.0;
constexpr int kLengthMs = 110;
constexpr int kEdgeMs = 12;  // rise and fall, so the tone starts and ends without a click
constexpr double kLoudness = 0.35;

}  // namespace

std::vector<int16_t> WarningBeepSamples() {
    // 44100 * 110 / 1000 gives 4851 frames, or 9702 samples over two channels.
    const int frames = AudioDevice::kFrequency * kLengthMs / 1000;
    const int edge = AudioDevice::kFrequency * kEdgeMs / 1000;
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * AudioDevice::kChannels);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / AudioDevice::kFrequency;
        double envelope = 1.0;
        // With an edge of 529 frames the level climbs from 0 at frame 0 to 1 at frame 529, then
        // falls from frame 4322 to 0 at frame 4850.
        if (i < edge) envelope = static_cast<double>(i) / edge;
        if (frames - 1 - i < edge) envelope = static_cast<double>(frames - 1 - i) / edge;
        // A touch of the octave above makes the tone less bare.
        const double wave =
            0.8 * std::sin(2 * std::numbers::pi * kToneHz * t) + 0.2 * std::sin(4 * std::numbers::pi * kToneHz * t);
        // The two sine weights add up to 1, so the value stays within about 11468 either way and
        // fits 16 bits.
        const auto value = static_cast<int16_t>(std::lround(wave * envelope * kLoudness * 32767));
        for (int c = 0; c < AudioDevice::kChannels; ++c) samples.push_back(value);
    }
    return samples;
}

void PlayWarningBeep() {
    static std::mutex mutex;
    // Static because the chunk points into this buffer instead of copying it.
    static std::vector<int16_t> samples;
    static Mix_Chunk* chunk = nullptr;
    static int channel = -1;
    std::lock_guard lock(mutex);
    if (!AudioDevice::Acquire()) return;
    const MixerLibrary& mix = *Mixer();
    if (!chunk) {
        samples = WarningBeepSamples();
        chunk = mix.QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                  static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }
    if (chunk) {
        // Another sound may have taken the channel since, so it is halted only if its chunk is
        // still the beep.
        if (channel >= 0 && mix.GetChunk(channel) == chunk) mix.HaltChannel(channel);
        channel = AudioDevice::Play(chunk, -1);
    }
    AudioDevice::Release();
}

}  // namespace plat
