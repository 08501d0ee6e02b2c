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

// The i-th of many client hosts.
inline std::string Host(int i) { return "127.10." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1); }

enum class Waiting { kNone, kForConnect };

// A connection from `source` to the server's `port`, with small records
// sent at once. Without waiting it returns at once and connects in the
// background; waiting, it gives -1 when the server does not take it.
inline int ConnectFrom(const std::string& source, uint16_t port, Waiting waiting) {
    const bool v6 = source.find(':') != std::string::npos;
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | (waiting == Waiting::kNone ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_storage local{}, server{};
    socklen_t length = 0;
    if (v6) {
        // The source need not be on an interface: the private network routes
        // its whole prefix to loopback.
        setsockopt(fd, IPPROTO_IP, IP_FREEBIND, &one, sizeof one);
        auto& from = reinterpret_cast<sockaddr_in6&>(local);
        from.sin6_family = AF_INET6;
        inet_pton(AF_INET6, source.c_str(), &from.sin6_addr);
        auto& to = reinterpret_cast<sockaddr_in6&>(server);
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(port);
        to.sin6_addr = in6addr_loopback;
        length = sizeof(sockaddr_in6);
    } else {
        auto& from = reinterpret_cast<sockaddr_in&>(local);
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        auto& to = reinterpret_cast<sockaddr_in&>(server);
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&server), length) != 0 && waiting == Waiting::kForConnect)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace serverload
