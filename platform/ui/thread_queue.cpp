/*
 * Hands messages from posting threads to a reader through one deque, oldest first, with a mutex
 * around each access and a condition variable signalled on every post.
 */
#include "platform/ui/thread_queue.h"

#include <chrono>

namespace plat {

void ThreadQueue::Post(MessageCode code, uintptr_t wparam, intptr_t lparam) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({code, wparam, lparam});
    }
    ready_.notify_one();
}

std::optional<ThreadMessage> ThreadQueue::Peek() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    ThreadMessage m = queue_.front();
    queue_.pop_front();
    return m;
}

ThreadMessage ThreadQueue::Get() {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock, so a spurious wake-up cannot lead to front() on an
    // empty queue.
    ready_.wait(lock, [&] { return !queue_.empty(); });
    ThreadMessage m = queue_.front();
    queue_.pop_front();
    return m;
}

bool ThreadQueue::WaitFor(int64_t timeout_ms) {
    std::unique_lock lock(mutex_);
    return ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !queue_.empty(); });
}

size_t ThreadQueue::Size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace plat
