#pragma once
// Clients of the server on this machine, each as a host of its own: every
// address of 127/8 is this machine, and the server tells hosts apart. An
// IPv6 source (inside a PrivateNetwork) connects to the server at ::1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace serverload {

// The i-th of many client hosts, as players come: each of a network of its
// own (an IPv4 /24) for the first 200, then a few to a network.
inline std::string Host(int i) { return "127.10." + std::to_string(i % 200) + "." + std::to_string(i / 200 + 1); }

// The i-th host (of up to 250) of one network, as an attacker holding a
// whole /24 has them.
inline std::string HostIn(int network, int i) {
    return "127.11." + std::to_string(network) + "." + std::to_string(i + 1);
}

enum class Waiting { kNone, kForConnect };

// `address` (IPv4 or IPv6) and `port` as a socket address; its length.
inline socklen_t SocketAddress(const std::string& address, uint16_t port, sockaddr_storage& out) {
    out = {};
    if (address.find(':') != std::string::npos) {
        auto& a = reinterpret_cast<sockaddr_in6&>(out);
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        inet_pton(AF_INET6, address.c_str(), &a.sin6_addr);
        return sizeof a;
    }
    auto& a = reinterpret_cast<sockaddr_in&>(out);
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return sizeof a;
}

// A connection from `source` to the server's `port`, with small records
// sent at once. Without waiting it returns at once and connects in the
// background; waiting, it gives -1 when the server does not take it.
inline int ConnectFrom(const std::string& source, uint16_t port, Waiting waiting) {
    const bool v6 = source.find(':') != std::string::npos;
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | (waiting == Waiting::kNone ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // An IPv6 source need not be on an interface: the private network
    // routes its whole prefix to loopback.
    if (v6) setsockopt(fd, IPPROTO_IP, IP_FREEBIND, &one, sizeof one);
    sockaddr_storage local, server;
    socklen_t length = SocketAddress(source, 0, local);
    SocketAddress(v6 ? "::1" : "127.0.0.1", port, server);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&server), length) != 0 && waiting == Waiting::kForConnect)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace serverload
