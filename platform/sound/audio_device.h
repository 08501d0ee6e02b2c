#pragma once

namespace plat {

// The one audio output of the program, shared by the move sounds, the music
// and the clips' sound tracks through SDL_mixer. Opened on first use from any
// thread. Without a usable device it falls back to SDL's silent driver, which
// still takes each sound's time, so everything runs the same, silently.
class AudioDevice {
public:
    // Mixer channels with one user each.
    static constexpr int kSoundChannel = 0;
    static constexpr int kClipChannel = 1;
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;  // 16-bit signed samples, native order

    // Opens the device if needed; false when not even the silent driver opens.
    static bool Open();
    // Whether sound reaches a real device (false with the silent driver).
    static bool Audible();
};

}  // namespace plat
