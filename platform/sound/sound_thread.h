#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/resources/resource_pack.h"
#include "platform/sound/audio_output.h"

namespace plat {

// The worker that plays "WAVE" resources one at a time, in the order posted,
// each in full. Its queue exists before the thread runs, so no post is lost.
// An id without a resource is dropped. Destruction (or Stop) drops what is
// still queued, cuts the current sound short and joins the thread.
class SoundThread {
public:
    // `resources` and `output` must outlive the thread.
    SoundThread(const ResourcePack& resources, AudioOutput& output);
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Queues a sound by resource id (only the low 16 bits count); never waits.
    void Post(uint32_t id);
    void Stop();

private:
    void Run();

    const ResourcePack& resources_;
    AudioOutput& output_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<uint16_t> queue_;  // guarded by mutex_
    bool quit_ = false;           // guarded by mutex_
    std::thread thread_;
};

}  // namespace plat
