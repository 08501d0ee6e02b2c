#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace server {

// Password work for the workers: checking a login, or hashing a new
// account's password.
struct PasswordJob {
    uint64_t ticket = 0;
    std::string name;
    std::string password;     // wiped once used
    std::string stored_hash;  // empty: make a new hash (registration)
    std::string owner;        // the host it came from
    std::string network;      // the owner's network
};

// Jobs that may wait at once: from one owner, from one network, in all.
// The workers take each in a fifth of a second at most, so no more than a
// few seconds' worth waits.
struct PasswordQueueLimits {
    size_t per_owner = 4;
    size_t per_network = 16;
    size_t waiting = 32;
};

// The jobs waiting for a worker, taken in turns by network and, within a
// network, by host: a storm from one host, or from the many hosts of one
// network, delays a login from elsewhere by about one job per network that
// has some waiting. What may wait is bounded, so that a storm from many
// networks cannot make anybody wait long either; when it is all taken, a
// network with fewer waiting takes the place of the busiest one's latest.
class PasswordQueue {
public:
    explicit PasswordQueue(PasswordQueueLimits limits) : limits_(limits) {}
    ~PasswordQueue();
    PasswordQueue(const PasswordQueue&) = delete;
    PasswordQueue& operator=(const PasswordQueue&) = delete;

    struct Pushed {
        bool taken = false;                    // when not, the job's password has been wiped
        std::optional<PasswordJob> displaced;  // its password wiped too
    };
    Pushed Push(PasswordJob job);
    // The next job by turns; nothing when none waits.
    std::optional<PasswordJob> Pop();
    // Drops the job of `ticket` if it is waiting (its client has gone).
    void Cancel(uint64_t ticket);
    bool Empty() const { return waiting_ == 0; }

private:
    struct Network {
        std::deque<std::string> turns;                        // owners with jobs, next first
        std::map<std::string, std::deque<PasswordJob>> jobs;  // by owner
        size_t waiting = 0;
    };
    // Takes job `at` of `owner` in `network` out of the queue.
    PasswordJob Take(std::map<std::string, Network>::iterator network, const std::string& owner, size_t at);
    // Takes the latest job of the busiest owner of the busiest network out,
    // when that network has more than `than` waiting.
    std::optional<PasswordJob> DisplaceBusierThan(size_t than);
    // Takes job `at` of `owner` out and leaves the turns without the
    // network or owner when they have nothing more.
    PasswordJob Remove(const std::string& network, const std::string& owner, size_t at);

    const PasswordQueueLimits limits_;
    std::map<std::string, Network> networks_;
    std::deque<std::string> turns_;  // networks with jobs, next first
    size_t waiting_ = 0;
};

}  // namespace server
