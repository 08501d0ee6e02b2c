#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/password_hash.h"

namespace server {

// Checks and makes password hashes on threads of its own, so that the slow
// hash never stalls the event loop. The loop polls WakeFd() and collects
// finished jobs with TakeFinished(). Waiting jobs are taken in turns by
// owner (a host), so that a storm of logins from one host delays the
// others by one job at most.
class PasswordWorker {
public:
    struct Job {
        uint64_t ticket = 0;
        std::string name;
        std::string password;     // wiped once used
        std::string stored_hash;  // empty: make a new hash (registration)
        std::string owner;        // whose turn it takes
    };
    struct Finished {
        uint64_t ticket = 0;
        std::string name;
        bool registering = false;
        bool ok = false;  // password matches, or a new hash was made
        std::string new_hash;
    };

    PasswordWorker(int threads, HashCost cost);
    ~PasswordWorker();
    PasswordWorker(const PasswordWorker&) = delete;
    PasswordWorker& operator=(const PasswordWorker&) = delete;

    void Submit(Job job);
    // Drops the job of `ticket` if it has not started (its client has gone).
    void Cancel(uint64_t ticket);
    std::vector<Finished> TakeFinished();
    int WakeFd() const { return wake_fd_; }

private:
    void Run();
    void StopThreads();
    // The next job by turns; the lock is held.
    Job TakeNext();

    HashCost cost_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::map<std::string, std::deque<Job>> jobs_;  // by owner
    std::deque<std::string> turns_;                // owners with jobs, next first
    std::vector<Finished> finished_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
