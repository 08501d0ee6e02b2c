/*
 * Serves blocking TCP on the loopback address: a listener binds a port and passes each accepted
 * descriptor to a connection object, which owns it and closes it. Accepting and reading first wait
 * in poll, where their time limit is applied, while writing blocks until the system takes the
 * bytes. A descriptor of -1 marks a closed object, on which these calls fail at once.
 */
#include "platform/net/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

// True also for a hang-up or an error, which poll reports unasked; the recv or accept that follows
// finds out which.
bool WaitReadable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

}  // namespace

TcpConnection::~TcpConnection() { Close(); }

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    // Without this test a self-move would close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

size_t TcpConnection::Read(std::span<uint8_t> buffer, int timeout_ms) {
    if (fd_ < 0 || buffer.empty() || !WaitReadable(fd_, timeout_ms)) return 0;
    ssize_t n;
    while ((n = recv(fd_, buffer.data(), buffer.size(), 0)) < 0 && errno == EINTR) {
    }
    return n > 0 ? static_cast<size_t>(n) : 0;
}

bool TcpConnection::WriteAll(std::span<const uint8_t> bytes) {
    while (fd_ >= 0 && !bytes.empty()) {
        ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // send may take fewer bytes than offered: after 4 of 10, the loop goes on with the last 6.
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return fd_ >= 0;
}

void TcpConnection::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Listen(uint16_t port, int backlog) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, backlog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Close();
        return false;
    }
    // Read back from the socket, because with port 0 the kernel chose the number.
    port_ = ntohs(address.sin_port);
    return true;
}

std::optional<TcpConnection> TcpListener::Accept(int timeout_ms) {
    if (fd_ < 0 || !WaitReadable(fd_, timeout_ms)) return std::nullopt;
    int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return TcpConnection(fd);
}

void TcpListener::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    port_ = 0;
}

}  // namespace plat
