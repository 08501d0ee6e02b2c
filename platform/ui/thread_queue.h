#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/ui/message.h"

namespace plat {

struct ThreadMessage {
    MessageCode code = msg::kNull;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

// The queue of a worker thread (the sound thread). It exists before the
// thread starts, so nothing posted early is lost; posting never blocks.
class ThreadQueue {
public:
    void Post(MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);
    void RequestQuit(int exit_code) { Post(msg::kQuit, static_cast<uintptr_t>(exit_code)); }
    // Removes the oldest message without waiting.
    std::optional<ThreadMessage> Peek();
    // Waits for and removes the oldest message.
    ThreadMessage Get();
    // Waits until a message is queued, up to timeout_ms (real time); true if one is.
    bool WaitFor(int64_t timeout_ms);
    size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ThreadMessage> queue_;
};

}  // namespace plat
