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
// Records are handed on one at a time: while a record's handler runs (and
// any box it opens), nothing more is read or delivered; the bytes wait in
// the system, so a flooding server is slowed by the connection, never by
// this program's stack or memory.
//
// While nobody listens (between a dialog's end and its owner taking the
// connection back) records and the loss wait, in order, and are delivered
// once a listener is there. A connection is never deleted under its own
// running notification: Dispose closes it at once and frees it when the
// outermost notification returns.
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
    bool IsOpen() const { return client_.Connected() && !gone_ && !disposed_; }
    // Sends one record; false when there is no open connection.
    bool SendMsg(const CMessage& message);

    // The listeners. Dialogs stack: the newest receives, and removing one
    // (wherever it is) leaves the others in their order.
    void PushDialog(NetListener* dialog);
    void RemoveDialog(NetListener* dialog);
    NetListener* dialog() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }
    void SetDocument(NetListener* document);
    NetListener* document() const { return document_; }

    // Where the port comes from; tests use a free one.
    static uint16_t& Port();

    const std::string& protocol_error() const { return protocol_error_; }

    // A box with an OK button that a record asks for. It opens once the
    // record's handling has returned, so records go on arriving while it
    // is up; the same text asked for while it waits or shows is dropped.
    void PostBox(const std::string& text);

private:
    class Pump;
    void OnReadable();
    void OnPeerClosed();
    // Runs one notification: delivers what waits, then frees a disposed object.
    void Notify(bool read);
    // Delivers every whole record held, then the loss, while someone listens.
    void Deliver();
    void Dispatch(const CMessage& message);
    void ReportLoss();
    // Has what waits delivered from the queue, inside whatever loop runs.
    void Resume();
    void ShowBoxes();

    plat::TcpClient client_;
    RecordReader reader_;
    std::vector<NetListener*> dialogs_;
    NetListener* document_ = nullptr;
    plat::WindowId pump_ = plat::kNoWindow;
    int depth_ = 0;                   // notifications of this object running
    bool delivering_ = false;         // a record's or the loss's handler is running
    std::vector<std::string> boxes_;  // asked for, first one showing when showing_
    bool showing_box_ = false;
    bool disposed_ = false;  // its owner let go: nothing more is delivered
    bool gone_ = false;      // the peer closed or broke the protocol
    bool loss_reported_ = false;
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
