#pragma once

struct Mix_Chunk;

namespace plat {

// The one audio output of the program, shared by the move sounds, the music
// and the clips' sound tracks through SDL_mixer. It is open only while
// something sounds: an open device wakes the program many times a second to
// feed it, silence included. The first use, from any thread, chooses the
// driver (a slow probe of one sound system after another, so never on the
// way to the first frame); without a usable device it falls back to SDL's
// silent driver, which still takes each sound's time, so everything runs
// the same, silently.
class AudioDevice {
public:
    // Mixer channels with one user each.
    static constexpr int kSoundChannel = 0;
    static constexpr int kClipChannel = 1;
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;  // 16-bit signed samples, native order
    // How long the device stays open after the last sound, so that a run of
    // sounds does not reopen it for each.
    static constexpr int kLingerMs = 1500;

    // Opens the device if needed and holds it open until the matching
    // Release; false (and nothing to release) when not even the silent
    // driver opens.
    static bool Acquire();
    // Gives up one hold. Callable from any thread, also from the mixer's own
    // callbacks: the closing happens elsewhere.
    static void Release();
    // Plays `chunk` on `channel` (-1: the first free one), holding the device
    // until the channel is done with it (played out, halted, or its chunk
    // freed). The channel, or -1 when it does not play.
    static int Play(Mix_Chunk* chunk, int channel);
    // Halts `channel` and frees `chunk`, which it may be playing, without a
    // hold of the caller's: a device closed meanwhile is left closed, and the
    // mixer is not touched while it closes.
    static void Discard(Mix_Chunk* chunk, int channel);
    // Whether the device is open now.
    static bool IsOpen();
};

}  // namespace plat
