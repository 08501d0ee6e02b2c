#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/fd_watch.h"

namespace plat {

class SocketNotifier;

enum class ConnectStatus { kConnected, kHostNotFound, kRefused, kTimedOut, kFailed };

// A TCP connection used on the user-interface thread. Arrival of data and the
// peer's close are reported through the window system's queue, so they are
// handled inside whatever loop runs, nested modal loops included. Data that
// arrived before the close is always reported first; the close only once.
// Waits (connecting, sending) dispatch only painting and socket notifications.
// Notifications need the window system running when the connection is made.
class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Handlers run on the user-interface thread. `on_readable` is repeated
    // while unread bytes remain; either handler may close or delete the client.
    void SetHandlers(std::function<void()> on_readable, std::function<void()> on_closed);

    // A host name or dotted address (one holding a zero byte names no host);
    // every address found is tried until the time is up. Closes any earlier
    // connection first.
    ConnectStatus Connect(std::string_view host, uint16_t port, int timeout_ms);
    bool Connected() const { return fd_ >= 0; }

    // Bytes that can be read without waiting.
    size_t Available() const;
    // Takes what has arrived, up to buffer.size(), without waiting; 0 when
    // nothing is there (or the peer has closed). Re-enables the readable
    // notification, also for loops nested inside the running handler.
    size_t Receive(std::span<uint8_t> buffer);
    // Writes every byte, waiting as needed. False when the connection is lost
    // (never a SIGPIPE); a send made while another is waiting on the same
    // client goes out after it, never inside it.
    bool Send(std::span<const uint8_t> bytes);
    bool Send(std::string_view text) {
        return Send(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // Ends the connection; no close is reported for it.
    void Close();
    // While held, neither arrival nor the close is reported: the bytes wait
    // in the system, so a peer that floods is slowed by the connection
    // itself rather than by this program's memory. Releasing reports what
    // waits. Holds nest.
    void HoldNotifications();
    void ReleaseNotifications();

private:
    friend class SocketNotifier;
    void OnNotification();
    bool Flush();
    void Watch();

    int fd_ = -1;
    FdWatchId watch_ = 0;
    // The window tree owns the notifier and deletes it once destroyed, also
    // when the window system stops first: it is found again by handle,
    // never kept by pointer.
    WindowId notifier_ = kNoWindow;
    std::function<void()> on_readable_, on_closed_;
    std::string outbox_;
    bool sending_ = false;
    int holds_ = 0;
    bool peer_closed_ = false;    // reported once
    uint64_t generation_ = 0;     // counts closes, so a wait notices one
    std::shared_ptr<int> alive_;  // expires with the object: handlers may delete it
};

}  // namespace plat
