/*
 * Counts held places by host and by network, and judges whether one more fits. Admit changes
 * nothing: it gives a verdict and, when the places are full, names the connection to give way.
 * Take and Release keep both counts in step with the held map.
 */
#include "server/connection_places.h"

#include <tuple>

namespace server {
namespace {

size_t CountOf(const std::unordered_map<std::string, size_t>& counts, const std::string& key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// Entries go at zero, so the map holds only keys in use.
void Drop(std::unordered_map<std::string, size_t>& counts, const std::string& key) {
    auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

}  // namespace

size_t ConnectionPlaces::HeldByHost(const std::string& host) const { return CountOf(by_host_, host); }

size_t ConnectionPlaces::HeldByNetwork(const std::string& network) const { return CountOf(by_network_, network); }

ConnectionPlaces::Admission ConnectionPlaces::Admit(const PeerPrefixes& from,
                                                    const std::function<bool(Id)>& may_give_way) const {
    // The peer's own limits come first, so nobody gives way for a peer already at one.
    if (HeldByHost(from.host) >= limits_.per_host) return {Verdict::kHostFull, std::nullopt};
    if (HeldByNetwork(from.network) >= limits_.per_network) return {Verdict::kNetworkFull, std::nullopt};
    if (!Full()) return {Verdict::kTaken, std::nullopt};
    // Busiest network first, then busiest host, then the oldest: the map
    // is oldest first, and only a busier one replaces the choice.
    std::optional<Id> choice;
    std::tuple<size_t, size_t> busiest{0, 0};
    for (const auto& [id, prefixes] : held_) {
        // Compared left to right: network 5, host 1 beats network 4, host 4.
        std::tuple<size_t, size_t> load{HeldByNetwork(prefixes.network), HeldByHost(prefixes.host)};
        if ((!choice || load > busiest) && may_give_way(id)) {
            choice = id;
            busiest = load;
        }
    }
    if (!choice) return {Verdict::kNoPlace, std::nullopt};
    return {Verdict::kTaken, choice};
}

void ConnectionPlaces::Take(Id id, const PeerPrefixes& from) {
    // A repeated id must not be counted twice.
    if (!held_.emplace(id, from).second) return;
    ++by_host_[from.host];
    ++by_network_[from.network];
}

void ConnectionPlaces::Release(Id id) {
    auto it = held_.find(id);
    if (it == held_.end()) return;
    Drop(by_host_, it->second.host);
    Drop(by_network_, it->second.network);
    // Erased last, as the entry supplies both keys above.
    held_.erase(it);
}

}  // namespace server
