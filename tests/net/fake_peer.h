#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/tcp_listener.h"

namespace net::test {

// A record as the scripted peer reads it: names of up to 254 bytes only,
// read by its own few lines rather than the codec under test.
struct PeerRecord {
    int32_t kind = -1;
    std::string from, to, payload;
};

// Reads exactly n bytes, or nothing when the client closed or 5 s passed.
inline std::optional<std::string> ReadExactly(plat::TcpConnection& c, size_t n, int timeout_ms = 5000) {
    std::string out;
    uint8_t buffer[4096];
    while (out.size() < n) {
        const size_t want = std::min(sizeof buffer, n - out.size());
        const size_t got = c.Read(std::span(buffer, want), timeout_ms);
        if (got == 0) return std::nullopt;
        out.append(reinterpret_cast<char*>(buffer), got);
    }
    return out;
}

inline std::optional<PeerRecord> ReadPeerRecord(plat::TcpConnection& c, int timeout_ms = 5000) {
    auto le = [](const std::string& s) {
        uint32_t v = 0;
        for (size_t i = s.size(); i-- > 0;) v = v << 8 | static_cast<uint8_t>(s[i]);
        return v;
    };
    PeerRecord r;
    auto head = ReadExactly(c, 5, timeout_ms);
    if (!head) return std::nullopt;
    r.kind = static_cast<int32_t>(le(head->substr(0, 4)));
    for (std::string* name : {&r.from, &r.to}) {
        auto n = ReadExactly(c, 1);
        if (!n) return std::nullopt;
        auto text = ReadExactly(c, static_cast<uint8_t>((*n)[0]));
        if (!text) return std::nullopt;
        *name = *text;
    }
    auto len = ReadExactly(c, 4);
    if (!len) return std::nullopt;
    const auto n = static_cast<int32_t>(le(*len));
    if (n > 0) {
        auto payload = ReadExactly(c, static_cast<size_t>(n));
        if (!payload) return std::nullopt;
        r.payload = *payload;
    }
    return r;
}

// What the game has shown, told by the test's thread to the peer's, so that
// the peer's script goes on when the game is there rather than after a
// guessed while.
class Signal {
public:
    void Raise() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    // False when nobody raised it in time: the deadline only keeps a failing
    // test from hanging.
    bool Wait(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, deadline, [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

// A loopback peer on a free port running one script per accepted connection
// on its own thread.
class FakePeer {
public:
    using Script = std::function<void(plat::TcpConnection&)>;
    FakePeer() { listener_.Listen(); }
    ~FakePeer() { Join(); }
    uint16_t Port() const { return listener_.Port(); }
    void Serve(Script script, int connections = 1) {
        thread_ = std::thread([this, script, connections] {
            for (int i = 0; i < connections; ++i)
                if (auto c = listener_.Accept(5000)) script(*c);
        });
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    plat::TcpListener listener_;
    std::thread thread_;
};

}  // namespace net::test
