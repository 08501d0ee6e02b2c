#include "server/peer_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace server {
namespace {

constexpr size_t kPrefixBytes = 8;  // a /64

}  // namespace

std::string PeerAddress(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (addr.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
    } else if (addr.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
    }
    return text;
}

std::string PeerHost(const sockaddr_storage& addr) {
    if (addr.ss_family != AF_INET6) return PeerAddress(addr);
    in6_addr a = reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
        return text;
    }
    std::memset(&a.s6_addr[kPrefixBytes], 0, sizeof a.s6_addr - kPrefixBytes);
    char text[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, &a, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace server
