#pragma once
#include <atomic>
#include <cstdint>
#include <span>

namespace plat {

// Where the sound thread's sounds go. Tests substitute an output that records.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Plays a RIFF "WAVE" image and returns when it has ended (or was cut short).
    virtual void PlayWave(std::span<const uint8_t> wave) = 0;
    // Cuts the sound being played short and makes later ones return at once;
    // callable from any thread.
    virtual void Interrupt() = 0;
};

// The real output, through the shared audio device.
class MixerOutput : public AudioOutput {
public:
    void PlayWave(std::span<const uint8_t> wave) override;
    void Interrupt() override;

private:
    std::atomic<bool> interrupted_{false};
};

}  // namespace plat
