#pragma once
#include <sys/socket.h>

#include <string>

namespace server {

// The address of a connected peer as text, for the log.
std::string PeerAddress(const sockaddr_storage& addr);

// The host a peer connects from, for the limits per host: its IPv4 address,
// or the /64 prefix of an IPv6 one (a single host is usually given a whole
// /64). An IPv4 peer seen through an IPv6 socket counts as itself.
std::string PeerHost(const sockaddr_storage& addr);

}  // namespace server
