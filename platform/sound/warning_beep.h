#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// The warning sound: a short soft tone, heard where a key or a press is
// refused. Interleaved 16-bit stereo at the audio device's rate.
std::vector<int16_t> WarningBeepSamples();

// Plays the warning on a free mixer channel and returns at once; a beep
// still sounding is cut off by the next. Silent without a sound device.
void PlayWarningBeep();

}  // namespace plat
