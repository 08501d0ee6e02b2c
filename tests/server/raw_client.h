#pragma once
// A scripted client on a plain blocking socket: it writes whatever bytes a
// test gives it and reads the server's records with a time limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "server/record.h"
#include "server/record_codec.h"
#include "tools/serverload/loopback_connection.h"

namespace servertest {

using server::Kind;
using server::Record;

inline constexpr int kWaitMs = 5000;

// The bytes of one record on the wire.
inline std::string Wire(const Record& r) {
    std::string bytes;
    server::AppendRecord(r, bytes);
    return bytes;
}

class RawClient {
public:
    // `source`: a loopback address of 127/8 to connect from (every one of
    // them is this machine), so that tests can play several hosts; or, in a
    // private network, an IPv6 address of its prefix (the server at ::1).
    // `receive_buffer`: a small kernel buffer makes a client that pauses
    // fall behind at once instead of after megabytes.
    explicit RawClient(uint16_t port, const std::string& source = "", int receive_buffer = 0) {
        if (source.find(':') != std::string::npos) {
            fd_ = serverload::ConnectFrom(source, port, serverload::Waiting::kForConnect);
            return;
        }
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        if (!source.empty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, source.c_str(), &local.sin_addr);
            if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
        int one = 1;
        if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Hangs up with a reset instead of an orderly close.
    void Reset() {
        linger hard{1, 0};
        if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        Close();
    }

    bool SendBytes(const std::string& bytes) {
        size_t done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return fd_ >= 0;
    }
    bool SendRecord(const Record& r) { return SendBytes(Wire(r)); }

    // The next record, player lists included; nothing on time-out or close.
    std::optional<Record> Receive(int timeout_ms = kWaitMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            Record r;
            server::RecordLimits big{1 << 20, 1 << 24};
            auto res = server::ParseRecord(std::span(reinterpret_cast<const uint8_t*>(buffer_.data()), buffer_.size()),
                                           big, r);
            if (res.status == server::ParseStatus::kComplete) {
                buffer_.erase(0, res.consumed);
                return r;
            }
            if (res.status == server::ParseStatus::kMalformed || !Fill(deadline)) return std::nullopt;
        }
    }
    // The next record that is not a player list (those are kept as the last list).
    std::optional<Record> Next(int timeout_ms = kWaitMs) {
        for (;;) {
            auto r = Receive(timeout_ms);
            if (!r || !r->Is(Kind::kLogin)) return r;
            last_list_ = server::PayloadText(*r);
        }
    }
    // Reads until a player list that satisfies `accept` arrives.
    template <typename Pred>
    std::optional<std::string> ListWhere(Pred accept, int timeout_ms = kWaitMs) {
        for (;;) {
            auto r = Receive(timeout_ms);
            if (!r) return std::nullopt;
            if (!r->Is(Kind::kLogin)) continue;
            last_list_ = server::PayloadText(*r);
            if (accept(last_list_)) return last_list_;
        }
    }
    const std::string& LastList() const { return last_list_; }

    // True when the server closes the connection within the time (records
    // sent before the close are skipped).
    bool ClosedByServer(int timeout_ms = kWaitMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            buffer_.clear();
            if (!Fill(deadline)) return eof_;
        }
    }

private:
    bool Fill(std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0 || eof_) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // A time of 0 still looks once at what has arrived.
        if (poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return false;
        char chunk[65536];
        ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool eof_ = false;
    std::string buffer_;
    std::string last_list_;
};

// A client that has logged in (registering the name when it is new).
struct Player {
    Player(uint16_t port, std::string name_, std::string password = "pw", const std::string& source = "")
        : client(port, source), name(std::move(name_)) {
        client.SendRecord(server::TextRecord(Kind::kLogin, name, "", password));
        // A new connection gets nothing before its login is answered.
        answer = client.Receive();
        logged_in = answer && answer->Is(Kind::kLogin);
    }
    RawClient client;
    std::string name;
    std::optional<Record> answer;
    bool logged_in = false;

    bool Send(Kind k, const std::string& to) { return client.SendRecord(server::PlainRecord(k, name, to)); }
    bool SendText(Kind k, const std::string& to, const std::string& text) {
        return client.SendRecord(server::TextRecord(k, name, to, text));
    }
};

}  // namespace servertest
