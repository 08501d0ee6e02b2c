#include "net/server_socket.h"

#include <algorithm>
#include <array>

#include "toolkit/environment.h"

namespace net {
namespace {

constexpr size_t kReadChunk = 4096;

}  // namespace

uint16_t& CServerSocket::Port() {
    static uint16_t port = SERVER_PORT;
    return port;
}

CServerSocket::CServerSocket(NetListener* dialog) {
    if (dialog) dialogs_.push_back(dialog);
}

CServerSocket::~CServerSocket() { client_.Close(); }

void CServerSocket::Dispose(CServerSocket* socket) {
    if (!socket) return;
    if (socket->depth_ == 0) {
        delete socket;
        return;
    }
    socket->closed_ = true;
    socket->doomed_ = true;
    socket->dialogs_.clear();
    socket->document_ = nullptr;
    socket->client_.Close();
}

int CServerSocket::Open(std::string_view host) {
    client_.SetHandlers([this] { OnReadable(); }, [this] { OnPeerClosed(); });
    if (client_.Connect(host, Port(), kConnectTimeoutMs) != plat::ConnectStatus::kConnected) return 0;
    closed_ = false;
    return 1;
}

bool CServerSocket::SendMsg(const CMessage& message) {
    if (!IsOpen()) return false;
    const std::string bytes = EncodeRecord(message);
    // A failed send ends in the close notification, which reports the loss.
    return client_.Send(bytes);
}

void CServerSocket::PushDialog(NetListener* dialog) {
    if (!closed_ && dialog) dialogs_.push_back(dialog);
}

void CServerSocket::RemoveDialog(NetListener* dialog) {
    const auto it = std::find(dialogs_.rbegin(), dialogs_.rend(), dialog);
    if (it != dialogs_.rend()) dialogs_.erase(std::next(it).base());
}

void CServerSocket::OnReadable() {
    ++depth_;
    std::array<uint8_t, kReadChunk> chunk;
    const size_t n = client_.Receive(chunk);
    reader_.Feed(std::span(chunk).first(n));
    const bool alive = DispatchHeld();
    if (--depth_ == 0 && doomed_) delete this;
    (void)alive;
}

void CServerSocket::OnPeerClosed() {
    ++depth_;
    // Every whole record that came before the close is handled first.
    if (DispatchHeld()) Lose();
    if (--depth_ == 0 && doomed_) delete this;
}

bool CServerSocket::DispatchHeld() {
    CMessage message;
    while (!closed_) {
        const auto status = reader_.Next(message);
        if (status == RecordReader::Status::kNeedMore) return true;
        if (status == RecordReader::Status::kError) {
            protocol_error_ = reader_.error();
            client_.Close();
            Lose();
            return false;
        }
        Dispatch(message);
    }
    return false;
}

void CServerSocket::Dispatch(const CMessage& message) {
    if (message.kind == MSG_SERVER_TEST) {
        tk::ShowMessageBox("Server test");
        if (closed_) return;
    }
    // Each listener is taken afresh: a handler may close the dialog or
    // dispose of this connection.
    if (NetListener* top = dialog()) {
        top->OnNetMessage(message);
        if (closed_) return;
    }
    if (NetListener* doc = document_) doc->OnNetMessage(message);
}

void CServerSocket::Lose() {
    if (lost_reported_) return;
    lost_reported_ = true;
    closed_ = true;
    if (NetListener* top = dialog())
        top->OnConnectionLost();
    else if (NetListener* doc = document_)
        doc->OnConnectionLost();
}

void SocketSlot::Reset(CServerSocket* socket) {
    CServerSocket* old = socket_;
    socket_ = socket;
    if (old && old != socket) CServerSocket::Dispose(old);
}

}  // namespace net
