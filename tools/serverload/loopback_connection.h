#pragma once
// Clients of the server on this machine, each as a host of its own: every
// address of 127/8 is this machine, and the server tells hosts apart.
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
    const int fd = socket(AF_INET, SOCK_STREAM | (waiting == Waiting::kNone ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 && waiting == Waiting::kForConnect) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace serverload
