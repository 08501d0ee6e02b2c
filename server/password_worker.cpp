#include "server/password_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <stdexcept>

namespace server {

PasswordWorker::PasswordWorker(int threads, HashCost cost) : cost_(cost) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) throw std::runtime_error("eventfd failed");
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

PasswordWorker::~PasswordWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Job& job : jobs_) WipeSecret(job.password);
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
    close(wake_fd_);
}

void PasswordWorker::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    work_ready_.notify_one();
}

std::vector<PasswordWorker::Finished> PasswordWorker::TakeFinished() {
    uint64_t count;
    while (read(wake_fd_, &count, sizeof count) > 0) {
    }
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

void PasswordWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        Finished done;
        done.ticket = job.ticket;
        done.name = job.name;
        done.registering = job.stored_hash.empty();
        if (done.registering) {
            if (auto hash = HashPassword(job.password, cost_)) {
                done.ok = true;
                done.new_hash = std::move(*hash);
            }
        } else {
            done.ok = VerifyPassword(job.stored_hash, job.password);
        }
        WipeSecret(job.password);
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(done));
        }
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
    }
}

}  // namespace server
