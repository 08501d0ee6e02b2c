#include "platform/sound/audio_device.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sound/mixer_library.h"

namespace plat {
namespace {

constexpr int kMixerChannels = 8;
constexpr int kReservedChannels = 2;  // the sound thread's and the clips'
constexpr int kBufferFrames = 1024;

// Never destroyed: the closer thread and the mixer's callbacks may use it
// until the process ends.
struct Device {
    std::mutex mutex;  // opening and closing; never held by a mixer callback
    bool driver_tried = false;
    bool driver_ready = false;
    std::atomic<bool> open{false};
    std::atomic<int> holds{0};
    std::array<std::atomic<bool>, kMixerChannels> channel_held{};

    std::mutex closer_mutex;  // only around the closer's waits
    std::condition_variable closer_wake;
    bool closer_started = false;
};

Device& D() {
    static Device* const device = new Device;
    return *device;
}

bool StartDriver(const char* driver) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    return !driver || SDL_AudioInit(driver) == 0;
}

// Runs with the channel's audio locked, on the audio thread or inside a halt.
void OnChannelDone(int channel) {
    if (channel >= 0 && channel < kMixerChannels && D().channel_held[channel].exchange(false)) AudioDevice::Release();
}

bool OpenMixer(const MixerLibrary& mix) {
    if (mix.OpenAudio(AudioDevice::kFrequency, AUDIO_S16SYS, AudioDevice::kChannels, kBufferFrames) != 0) return false;
    mix.Init(MIX_INIT_MP3);
    mix.AllocateChannels(kMixerChannels);
    mix.ReserveChannels(kReservedChannels);
    mix.ChannelFinished(&OnChannelDone);
    return true;
}

// The first open chooses the driver: the system's, else the silent one.
bool OpenDevice(Device& d) {
    const MixerLibrary* mix = Mixer();
    if (!mix) return false;
    if (!d.driver_tried) {
        d.driver_tried = true;
        d.driver_ready = StartDriver(nullptr) && OpenMixer(*mix);
        if (d.driver_ready) return true;
        d.driver_ready = StartDriver("dummy") && OpenMixer(*mix);
        return d.driver_ready;
    }
    return d.driver_ready && OpenMixer(*mix);
}

// Closes the device once it has been unheld for the linger time. Asleep
// otherwise: it wakes only when the last hold goes and when that time ends.
void CloserLoop() {
    Device& d = D();
    std::unique_lock lock(d.closer_mutex);
    for (;;) {
        d.closer_wake.wait(lock, [&] { return d.open && d.holds == 0; });
        if (d.closer_wake.wait_for(lock, std::chrono::milliseconds(AudioDevice::kLingerMs),
                                   [&] { return d.holds > 0; }))
            continue;
        lock.unlock();
        {
            std::lock_guard device_lock(d.mutex);
            if (d.open && d.holds == 0) {
                Mixer()->CloseAudio();
                d.open = false;
            }
        }
        lock.lock();
    }
}

}  // namespace

bool AudioDevice::Acquire() {
    Device& d = D();
    std::lock_guard lock(d.mutex);
    if (!d.open) {
        if (!OpenDevice(d)) return false;
        d.open = true;
        if (!d.closer_started) {
            d.closer_started = true;
            std::thread(CloserLoop).detach();
        }
    }
    ++d.holds;
    return true;
}

void AudioDevice::Release() {
    Device& d = D();
    if (--d.holds > 0) return;
    std::lock_guard lock(d.closer_mutex);
    d.closer_wake.notify_one();
}

int AudioDevice::Play(Mix_Chunk* chunk, int channel) {
    if (!chunk || !Acquire()) return -1;
    Device& d = D();
    const MixerLibrary& mix = *Mixer();
    // A channel of our choosing, so that its hold is in place before it
    // starts and its end can never come first.
    for (int c = kReservedChannels; channel < 0 && c < kMixerChannels; ++c)
        if (!mix.Playing(c)) channel = c;
    if (channel < 0 || channel >= kMixerChannels) {
        Release();
        return -1;
    }
    if (mix.Playing(channel)) mix.HaltChannel(channel);  // gives its hold back first
    d.channel_held[channel] = true;
    if (mix.PlayChannel(channel, chunk, 0) >= 0) return channel;
    if (d.channel_held[channel].exchange(false)) Release();
    return -1;
}

void AudioDevice::Discard(Mix_Chunk* chunk, int channel) {
    Device& d = D();
    const MixerLibrary* mix = Mixer();
    if (!mix) return;
    std::lock_guard lock(d.mutex);
    // Closing halted every channel and left the mixer without any.
    if (d.open) mix->HaltChannel(channel);  // before the samples go
    mix->FreeChunk(chunk);
}

bool AudioDevice::IsOpen() { return D().open; }

}  // namespace plat
