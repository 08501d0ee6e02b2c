/*
 * Runs password jobs on worker threads and hands the results back through a list and an eventfd.
 * One mutex guards the queue, the results and the stop flag, and is released while a hash is
 * computed. A result is added before the descriptor is written, so a woken loop finds it.
 */
#include "server/password_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace server {

PasswordWorker::PasswordWorker(int threads, HashCost cost, Limits limits) : cost_(cost), queue_(limits) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot make a wake-up descriptor");
    // A constructor that throws gets no destructor call, and destroying a joinable thread ends the
    // program, so the clean-up is done here.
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
        // Set under the mutex, so that a worker between its test and its wait cannot miss the
        // notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    // A hash under way is finished first; waiting jobs are left unrun.
    for (std::thread& t : threads_) t.join();
}

bool PasswordWorker::Submit(Job job) {
    PasswordQueue::Pushed pushed;
    {
        std::lock_guard lock(mutex_);
        pushed = queue_.Push(std::move(job));
        if (pushed.displaced) {
            Finished away;
            away.ticket = pushed.displaced->ticket;
            away.name = pushed.displaced->name;
            away.registering = pushed.displaced->stored_hash.empty();
            away.turned_away = true;
            finished_.push_back(std::move(away));
        }
    }
    if (pushed.displaced) Wake();
    if (pushed.taken) work_ready_.notify_one();
    return pushed.taken;
}

void PasswordWorker::Wake() {
    uint64_t one = 1;
    // The write fails with a full counter, but then the descriptor is readable anyway.
    [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
}

void PasswordWorker::Cancel(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    queue_.Cancel(ticket);
}

std::vector<PasswordWorker::Finished> PasswordWorker::TakeFinished() {
    uint64_t count;
    // Emptied before the results are taken: a job finishing in between leaves the descriptor
    // readable and costs at most an empty collection. In the other order its wake-up could be
    // lost.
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
            work_ready_.wait(lock, [this] { return stopping_ || !queue_.Empty(); });
            if (stopping_) return;
            job = std::move(*queue_.Pop());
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
            // The cost is checked first, so a hash dearer than the server's own is never computed.
            done.ok = HashCostWithin(job.stored_hash, cost_) && VerifyPassword(job.stored_hash, job.password);
        }
        WipeSecret(job.password);
        {
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(done));
        }
        Wake();
    }
}

}  // namespace server
