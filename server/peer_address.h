#pragma once
#include <sys/socket.h>

#include <string>

namespace server {

// The address of a connected peer as text, for the log.
std::string PeerAddress(const sockaddr_storage& addr);

// What the limits on a peer count by. The host: its IPv4 address, or the
// /64 of an IPv6 one (a single host is usually given a whole /64). The
// network: an IPv4 /24, an IPv6 /48 (a site is usually given a /48, a home
// a /56 inside one), so that one party holding many hosts is limited too.
// An IPv4 peer seen through an IPv6 socket counts as itself.
struct PeerPrefixes {
    std::string host;
    std::string network;
};
PeerPrefixes PeerPrefixesOf(const sockaddr_storage& addr);

}  // namespace server
