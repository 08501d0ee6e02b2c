/*
 * Keeps jobs by network and then by owner, with a list of turns at both levels. Between calls, a
 * network or owner with jobs stands once in its turns and one without jobs has no entry, so the
 * front of a turn list can be used unchecked. Take removes a job and corrects the counts; its
 * callers put the turns right. Nothing here locks, so threads sharing a queue need a mutex around
 * it.
 */
#include "server/password_queue.h"

#include <algorithm>

#include "server/password_hash.h"

namespace server {

PasswordQueue::~PasswordQueue() {
    for (auto& [name, network] : networks_) {
        for (auto& [owner, jobs] : network.jobs) {
            for (PasswordJob& job : jobs) WipeSecret(job.password);
        }
    }
}

PasswordQueue::Pushed PasswordQueue::Push(PasswordJob job) {
    auto network = networks_.find(job.network);
    size_t from_network = network == networks_.end() ? 0 : network->second.waiting;
    size_t from_owner = 0;
    if (network != networks_.end()) {
        auto owner = network->second.jobs.find(job.owner);
        if (owner != network->second.jobs.end()) from_owner = owner->second.size();
    }
    Pushed pushed;
    // With 32 waiting and 3 from this network, the busiest must have at least 5 to lose one: the
    // two then stand at 4 each, and equally busy networks cannot keep displacing each other.
    if (waiting_ >= limits_.waiting) pushed.displaced = DisplaceBusierThan(from_network + 1);
    if (waiting_ >= limits_.waiting || from_network >= limits_.per_network || from_owner >= limits_.per_owner) {
        WipeSecret(job.password);
        return pushed;
    }
    pushed.taken = true;
    network = networks_.find(job.network);  // the displaced job may have been its last
    if (network == networks_.end()) {
        network = networks_.emplace(job.network, Network{}).first;
        turns_.push_back(job.network);
    }
    std::deque<PasswordJob>& queue = network->second.jobs[job.owner];
    // Only the first job adds the owner to the turns; a second entry would give it extra turns.
    if (queue.empty()) network->second.turns.push_back(job.owner);
    queue.push_back(std::move(job));
    ++network->second.waiting;
    ++waiting_;
    return pushed;
}

std::optional<PasswordJob> PasswordQueue::DisplaceBusierThan(size_t than) {
    // On a tie the first in key order is chosen, for networks and for owners alike.
    auto busiest = std::ranges::max_element(networks_, {}, [](const auto& n) { return n.second.waiting; });
    if (busiest == networks_.end() || busiest->second.waiting <= than) return std::nullopt;
    auto owner = std::ranges::max_element(busiest->second.jobs, {}, [](const auto& o) { return o.second.size(); });
    PasswordJob job = Remove(busiest->first, owner->first, owner->second.size() - 1);
    WipeSecret(job.password);
    return job;
}

// If network A has two jobs and B one, with A first, the order is A, B, A. The names leave the
// turns before Take and return only if jobs remain.
std::optional<PasswordJob> PasswordQueue::Pop() {
    if (turns_.empty()) return std::nullopt;
    std::string name = std::move(turns_.front());
    turns_.pop_front();
    auto network = networks_.find(name);
    std::string owner = network->second.turns.front();
    network->second.turns.pop_front();
    PasswordJob job = Take(network, owner, 0);
    // Those with more waiting go to the back of their turns.
    if (auto rest = networks_.find(name); rest != networks_.end()) {
        if (rest->second.jobs.contains(owner)) rest->second.turns.push_back(owner);
        turns_.push_back(std::move(name));
    }
    return job;
}

void PasswordQueue::Cancel(uint64_t ticket) {
    for (auto network = networks_.begin(); network != networks_.end(); ++network) {
        for (auto& [owner, jobs] : network->second.jobs) {
            auto job = std::ranges::find(jobs, ticket, &PasswordJob::ticket);
            if (job == jobs.end()) continue;
            PasswordJob dropped = Remove(network->first, owner, static_cast<size_t>(job - jobs.begin()));
            WipeSecret(dropped.password);
            // Must leave at once: Remove may have erased the entries both loops stand on.
            return;
        }
    }
}

PasswordJob PasswordQueue::Remove(const std::string& network, const std::string& owner, size_t at) {
    std::string name = network, whose = owner;  // the keys go with their entries
    PasswordJob job = Take(networks_.find(name), whose, at);
    auto rest = networks_.find(name);
    if (rest == networks_.end()) {
        std::erase(turns_, name);
    } else if (!rest->second.jobs.contains(whose)) {
        std::erase(rest->second.turns, whose);
    }
    return job;
}

// The network's iterator is dead afterwards if this was its last job, and `owner` must not refer
// to a key in the map, which may go too.
PasswordJob PasswordQueue::Take(std::map<std::string, Network>::iterator network, const std::string& owner, size_t at) {
    auto jobs = network->second.jobs.find(owner);
    PasswordJob job = std::move(jobs->second[at]);
    jobs->second.erase(jobs->second.begin() + static_cast<std::ptrdiff_t>(at));
    if (jobs->second.empty()) network->second.jobs.erase(jobs);
    --waiting_;
    if (--network->second.waiting == 0) networks_.erase(network);
    return job;
}

}  // namespace server
