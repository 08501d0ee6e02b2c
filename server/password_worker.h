#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/password_hash.h"
#include "server/password_queue.h"

namespace server {

// Checks and makes password hashes on threads of its own, so that the slow
// hash never stalls the event loop. The loop polls WakeFd() and collects
// finished jobs with TakeFinished(). Waiting jobs are taken in turns by
// network and host, and only so many may wait (PasswordQueue).
class PasswordWorker {
public:
    using Job = PasswordJob;
    using Limits = PasswordQueueLimits;
    struct Finished {
        uint64_t ticket = 0;
        std::string name;
        bool registering = false;
        bool ok = false;  // password matches, or a new hash was made
        std::string new_hash;
        bool turned_away = false;  // not checked: it gave its place in the queue to another network's
    };

    PasswordWorker(int threads, HashCost cost, Limits limits);
    ~PasswordWorker();
    PasswordWorker(const PasswordWorker&) = delete;
    PasswordWorker& operator=(const PasswordWorker&) = delete;

    // False, with the job dropped, when it would wait past the limits. A
    // job that gives way to it finishes at once, turned away.
    bool Submit(Job job);
    // Drops the job of `ticket` if it has not started (its client has gone).
    void Cancel(uint64_t ticket);
    std::vector<Finished> TakeFinished();
    int WakeFd() const { return wake_fd_; }

private:
    void Run();
    void StopThreads();
    void Wake();

    HashCost cost_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    PasswordQueue queue_;
    std::vector<Finished> finished_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
