/*
 * Turns socket addresses into text, whole for the log and cut to prefixes for counting. The
 * prefixes are made from the address bytes, so every address within one prefix gives the same
 * string and can serve as a key.
 */
#include "server/peer_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace server {
namespace {

constexpr int kIpv4NetworkBits = 24;
constexpr int kIpv6HostBits = 64;
constexpr int kIpv6NetworkBits = 48;

// `bytes` with every bit after the first `bits` cleared, as "text/bits".
template <size_t N>
std::string Prefix(int family, const unsigned char (&bytes)[N], int bits) {
    unsigned char kept[N] = {};
    // Copies whole bytes, so `bits` must be a multiple of 8: 24 keeps 3 bytes, 48 keeps 6 and 64
    // keeps 8.
    std::memcpy(kept, bytes, static_cast<size_t>(bits / 8));
    char text[INET6_ADDRSTRLEN];
    inet_ntop(family, kept, text, sizeof text);
    return std::string(text) + '/' + std::to_string(bits);
}

PeerPrefixes Ipv4Prefixes(const unsigned char (&bytes)[4]) {
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, bytes, text, sizeof text);
    // The host is the bare address, without a "/32".
    return {text, Prefix(AF_INET, bytes, kIpv4NetworkBits)};
}

}  // namespace

// An IPv4 peer on an IPv6 socket keeps its mapped IPv6 form here, unlike in PeerPrefixesOf.
std::string PeerAddress(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (addr.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
    } else if (addr.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
    }
    return text;
}

PeerPrefixes PeerPrefixesOf(const sockaddr_storage& addr) {
    unsigned char v4[4];
    if (addr.ss_family == AF_INET) {
        std::memcpy(v4, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, sizeof v4);
        return Ipv4Prefixes(v4);
    }
    // Peers of other families all share one host and network.
    if (addr.ss_family != AF_INET6) return {"?", "?"};
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        // A mapped address holds the IPv4 one in its last 4 of 16 bytes.
        std::memcpy(v4, &a.s6_addr[12], sizeof v4);
        return Ipv4Prefixes(v4);
    }
    return {Prefix(AF_INET6, a.s6_addr, kIpv6HostBits), Prefix(AF_INET6, a.s6_addr, kIpv6NetworkBits)};
}

}  // namespace server
