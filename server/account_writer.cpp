/*
 * Writes queued account changes to the database on a second thread. Submit adds to the queue, Run
 * writes all that is queued as one transaction, and the wake-up descriptor tells the caller to
 * fetch outcomes with TakeFinished. The mutex guards both lists and the stop flag, but is not held
 * during a write.
 */
#include "server/account_writer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace server {

AccountWriter::AccountWriter(std::unique_ptr<AccountDatabase> database) : database_(std::move(database)) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot make a wake-up descriptor");
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        // The destructor does not run when a constructor throws.
        close(wake_fd_);
        throw;
    }
}

AccountWriter::~AccountWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    // Joined before the descriptor is closed, as Run still signals through it.
    thread_.join();
    close(wake_fd_);
}

void AccountWriter::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    work_ready_.notify_one();
}

std::vector<AccountWriter::Finished> AccountWriter::TakeFinished() {
    uint64_t count;
    // Emptied before the list is taken: a result added in between leaves the descriptor readable,
    // so none is missed.
    while (read(wake_fd_, &count, sizeof count) > 0) {
    }
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void AccountWriter::Run() {
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(mutex_);
            work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) std::erase_if(jobs_, [](const Job& j) { return j.change.is_new; });
            // After a stop the remaining figures are still written, and the next round returns.
            if (jobs_.empty()) return;
            batch.swap(jobs_);
        }
        std::vector<AccountChange> changes;
        changes.reserve(batch.size());
        for (const Job& j : batch) changes.push_back(j.change);
        std::string error;
        bool ok = database_->Write(changes, error);
        std::vector<Finished> done;
        for (Job& j : batch) {
            // The batch succeeds or fails as a whole: one new account and two figure changes give
            // one report on success, three on failure.
            if (ok && !j.change.is_new) continue;
            done.push_back({j.ticket, std::move(j.change), ok, ok ? std::string() : error});
        }
        if (done.empty()) continue;
        {
            std::lock_guard lock(mutex_);
            for (Finished& f : done) finished_.push_back(std::move(f));
        }
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
    }
}

}  // namespace server
