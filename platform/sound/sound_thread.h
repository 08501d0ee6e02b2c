#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/resources/resource_pack.h"
#include "platform/sound/audio_output.h"
#include "platform/ui/thread_queue.h"

namespace plat {

// The worker that plays "WAVE" resources one at a time, in the order posted,
// each in full. Its queue exists before the thread runs, so no post is lost.
// An id without a resource is dropped. Destruction (or Stop) cuts the current
// sound short, drops what is still queued and joins the thread.
class SoundThread {
public:
    // The queue message that asks for a sound: wparam = the resource id.
    static constexpr MessageCode kPlaySound = 100;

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
    ThreadQueue queue_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace plat
