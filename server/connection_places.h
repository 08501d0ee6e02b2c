#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/peer_address.h"

namespace server {

// The server's places for connections, counted by host and by network (see
// PeerPrefixes), so that neither one host nor one party with many hosts can
// take them all; and, when they have all been taken, which connection gives
// way to a newcomer.
class ConnectionPlaces {
public:
    using Id = uint64_t;  // rising: a smaller one came earlier

    struct Limits {
        size_t places = 1000;
        size_t per_host = 16;
        size_t per_network = 128;
    };
    enum class Verdict { kTaken, kHostFull, kNetworkFull, kNoPlace };
    struct Admission {
        Verdict verdict = Verdict::kNoPlace;
        // When every place is held: the connection that gives way.
        std::optional<Id> gives_way;
    };

    explicit ConnectionPlaces(Limits limits) : limits_(limits) {}

    // Whether a newcomer from `from` may have a place. When none is free,
    // one of the connections that `may_give_way` allows (those that have
    // not logged in) gives way: the oldest of the busiest network's busiest
    // host, so that a party that keeps opening connections only ever
    // pushes out its own, and a newcomer from elsewhere stays.
    Admission Admit(const PeerPrefixes& from, const std::function<bool(Id)>& may_give_way) const;
    void Take(Id id, const PeerPrefixes& from);
    // Frees the place of `id`; nothing when it holds none.
    void Release(Id id);

    size_t Held() const { return held_.size(); }
    bool Full() const { return held_.size() >= limits_.places; }
    // How many places `from`'s host and network hold.
    size_t HeldByHost(const std::string& host) const;
    size_t HeldByNetwork(const std::string& network) const;

private:
    const Limits limits_;
    std::map<Id, PeerPrefixes> held_;  // oldest first
    std::unordered_map<std::string, size_t> by_host_, by_network_;
};

}  // namespace server
