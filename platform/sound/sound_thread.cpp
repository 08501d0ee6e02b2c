#include "platform/sound/sound_thread.h"

#include <SDL_thread.h>

namespace plat {

SoundThread::SoundThread(const ResourcePack& resources, AudioOutput& output)
    : resources_(resources), output_(output), thread_([this] { Run(); }) {}

SoundThread::~SoundThread() { Stop(); }

void SoundThread::Post(uint32_t id) {
    if (!stopping_) queue_.Post(kPlaySound, id);
}

void SoundThread::Stop() {
    if (!stopping_.exchange(true)) {
        queue_.RequestQuit(0);
        output_.Interrupt();
    }
    if (thread_.joinable()) thread_.join();
}

void SoundThread::Run() {
    for (;;) {
        ThreadMessage message = queue_.Get();
        if (message.code == msg::kQuit) break;
        if (message.code != kPlaySound || stopping_) continue;
        const auto id = static_cast<int>(message.wparam & 0xFFFF);
        if (const ResourceEntry* entry = resources_.Find("WAVE", id)) output_.PlayWave(resources_.Bytes(*entry));
    }
    // SDL keeps data of its own (its error text) for a thread it did not
    // start once the sound device has been opened from it.
    SDL_TLSCleanup();
}

}  // namespace plat
