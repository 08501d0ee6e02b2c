#include "server/password_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace server {

PasswordWorker::PasswordWorker(int threads, HashCost cost) : cost_(cost) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot make a wake-up descriptor");
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    } catch (...) {  // no more threads to be had: stop those already started
        StopThreads();
        close(wake_fd_);
        throw;
    }
}

PasswordWorker::~PasswordWorker() {
    StopThreads();
    close(wake_fd_);
}

void PasswordWorker::StopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [owner, queue] : jobs_) {
            for (Job& job : queue) WipeSecret(job.password);
        }
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PasswordWorker::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        std::deque<Job>& queue = jobs_[job.owner];
        if (queue.empty()) turns_.push_back(job.owner);
        queue.push_back(std::move(job));
    }
    work_ready_.notify_one();
}

void PasswordWorker::Cancel(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        auto& queue = it->second;
        auto job = std::find_if(queue.begin(), queue.end(), [&](const Job& j) { return j.ticket == ticket; });
        if (job == queue.end()) continue;
        WipeSecret(job->password);
        queue.erase(job);
        if (queue.empty()) {
            std::erase(turns_, it->first);
            jobs_.erase(it);
        }
        return;
    }
}

PasswordWorker::Job PasswordWorker::TakeNext() {
    std::string owner = std::move(turns_.front());
    turns_.pop_front();
    auto it = jobs_.find(owner);
    Job job = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty()) {
        jobs_.erase(it);
    } else {
        turns_.push_back(std::move(owner));
    }
    return job;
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
            job = TakeNext();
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
            done.ok = HashCostWithin(job.stored_hash, cost_) && VerifyPassword(job.stored_hash, job.password);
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
