#include "platform/sound/sound_thread.h"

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
        if (message.code == msg::kQuit) return;
        if (message.code != kPlaySound || stopping_) continue;
        const auto id = static_cast<int>(message.wparam & 0xFFFF);
        if (const ResourceEntry* entry = resources_.Find("WAVE", id)) output_.PlayWave(resources_.Bytes(*entry));
    }
}

}  // namespace plat
