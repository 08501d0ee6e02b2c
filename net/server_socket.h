#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/message.h"
#include "net/net_listener.h"
#include "net/record_reader.h"
#include "platform/net/tcp_client.h"

namespace net {

inline constexpr uint16_t SERVER_PORT = 1301;
inline constexpr int kConnectTimeoutMs = 15000;

// The game's one connection to the game server. Records go to the network
// dialog on top of the stack of open ones, then to the document when it is
// attached; the loss goes to the top dialog, else the document.
//
// A connection is never deleted under its own running notification: Dispose
// closes it at once and frees it when the outermost notification returns.
class CServerSocket {
public:
    explicit CServerSocket(NetListener* dialog = nullptr);
    ~CServerSocket();
    CServerSocket(const CServerSocket&) = delete;
    CServerSocket& operator=(const CServerSocket&) = delete;

    // Deletes now, or after its notifications have returned.
    static void Dispose(CServerSocket* socket);

    // 1 when connected, 0 when not (the caller deletes the object).
    int Open(std::string_view host);
    bool IsOpen() const { return client_.Connected() && !closed_; }
    // Sends one record; false when there is no open connection.
    bool SendMsg(const CMessage& message);

    // The listeners. Dialogs stack: the newest receives, and removing one
    // (wherever it is) leaves the others in their order.
    void PushDialog(NetListener* dialog);
    void RemoveDialog(NetListener* dialog);
    NetListener* dialog() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }
    void SetDocument(NetListener* document) { document_ = document; }
    NetListener* document() const { return document_; }

    // Where the port comes from; tests use a free one.
    static uint16_t& Port();

    const std::string& protocol_error() const { return protocol_error_; }

private:
    void OnReadable();
    void OnPeerClosed();
    // Dispatches every whole record held; false when the object went away.
    bool DispatchHeld();
    void Lose();
    void Dispatch(const CMessage& message);

    plat::TcpClient client_;
    RecordReader reader_;
    std::vector<NetListener*> dialogs_;
    NetListener* document_ = nullptr;
    int depth_ = 0;        // notifications of this object running
    bool doomed_ = false;  // disposed while they run
    bool closed_ = false;  // lost or disposed: nothing more is dispatched
    bool lost_reported_ = false;
    std::string protocol_error_;
};

// The owner's hold on the connection (the document's socket slot). Reset
// disposes the connection it held.
class SocketSlot {
public:
    SocketSlot() = default;
    ~SocketSlot() { Reset(); }
    SocketSlot(const SocketSlot&) = delete;
    SocketSlot& operator=(const SocketSlot&) = delete;

    CServerSocket* get() const { return socket_; }
    CServerSocket* operator->() const { return socket_; }
    explicit operator bool() const { return socket_ != nullptr; }
    void Reset(CServerSocket* socket = nullptr);

private:
    CServerSocket* socket_ = nullptr;
};

}  // namespace net
