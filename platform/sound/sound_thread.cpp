#include "platform/sound/sound_thread.h"

namespace plat {

SoundThread::SoundThread(const ResourcePack& resources, AudioOutput& output)
    : resources_(resources), output_(output), thread_([this] { Run(); }) {}

SoundThread::~SoundThread() { Stop(); }

void SoundThread::Post(uint32_t id) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) return;
        queue_.push_back(static_cast<uint16_t>(id & 0xFFFF));
    }
    wake_.notify_one();
}

void SoundThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    output_.Interrupt();
    if (thread_.joinable()) thread_.join();
}

void SoundThread::Run() {
    while (true) {
        uint16_t id;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            id = queue_.front();
            queue_.pop_front();
        }
        if (const ResourceEntry* entry = resources_.Find("WAVE", id)) output_.PlayWave(resources_.Bytes(*entry));
    }
}

}  // namespace plat
