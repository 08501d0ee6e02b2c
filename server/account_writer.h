#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/account_database.h"

namespace server {

// Writes account changes to the database on a thread of its own, so that
// the loop never waits for the disk. Changes are written in the order
// given; those that arrive while a commit runs go together in the next
// one. The loop polls WakeFd() and collects outcomes with TakeFinished().
class AccountWriter {
public:
    struct Job {
        uint64_t ticket = 0;  // who waits for a new account
        AccountChange change;
    };
    // Reported for every new account, and for changed figures that could
    // not be stored.
    struct Finished {
        uint64_t ticket = 0;
        AccountChange change;
        bool ok = false;
        std::string error;
    };

    explicit AccountWriter(std::unique_ptr<AccountDatabase> database);
    // Writes the figures still queued; new accounts still queued are
    // dropped, nobody having been told they exist.
    ~AccountWriter();
    AccountWriter(const AccountWriter&) = delete;
    AccountWriter& operator=(const AccountWriter&) = delete;

    void Submit(Job job);
    std::vector<Finished> TakeFinished();
    int WakeFd() const { return wake_fd_; }

private:
    void Run();

    std::unique_ptr<AccountDatabase> database_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::deque<Job> jobs_;
    std::vector<Finished> finished_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
