#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plat {

// One accepted connection with plain blocking calls, for servers that run on
// their own thread (the loopback game server of the tests).
class TcpConnection {
public:
    explicit TcpConnection(int fd) : fd_(fd) {}
    ~TcpConnection();
    TcpConnection(TcpConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Waits up to timeout_ms (negative: no limit) for bytes; 0 on close,
    // error or timeout.
    size_t Read(std::span<uint8_t> buffer, int timeout_ms);
    // Writes every byte; false when the peer is gone (never a SIGPIPE).
    bool WriteAll(std::span<const uint8_t> bytes);
    bool WriteAll(std::string_view text) {
        return WriteAll(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    void Close();
    int fd() const { return fd_; }

private:
    int fd_;
};

// A listening socket on the loopback address.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Port 0 picks a free port; Port() tells which.
    bool Listen(uint16_t port = 0, int backlog = 16);
    uint16_t Port() const { return port_; }
    // Waits up to timeout_ms (negative: no limit) for a connection.
    std::optional<TcpConnection> Accept(int timeout_ms);
    void Close();
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace plat
