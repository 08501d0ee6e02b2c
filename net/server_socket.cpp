/*
 * Moves records between one TCP connection and its listeners. Arriving bytes pass from the client
 * through Notify into the reader, Deliver takes whole records out, and Dispatch hands each to the
 * top dialog and then the document. Notify and ShowBoxes both raise depth_ while they run, and the
 * one that brings it back to 0 frees a disposed object. The hidden Pump window turns waiting
 * records and boxes into posted messages, so they are handled from the message loop and not inside
 * the caller.
 */
#include "net/server_socket.h"

#include <algorithm>
#include <array>

#include "platform/ui/window_system.h"
#include "toolkit/environment.h"

namespace net {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr const char* kUnfitNameNotice =
    "The server sent a player name with characters this game cannot write; what came with it was refused.";

}  // namespace

// Returned by reference, so assigning to it changes the port for each later Open in the process.
uint16_t& CServerSocket::Port() {
    static uint16_t port = SERVER_PORT;
    return port;
}

// A hidden window the connection posts to itself, so that records held
// while nobody listened are delivered once somebody does.
class CServerSocket::Pump : public plat::Window {
public:
    explicit Pump(CServerSocket* owner) : owner_(owner) {}
    bool Create() {
        return plat::Window::Create(plat::WindowParams(nullptr, plat::Rect{0, 0, 1, 1}, 0, "connection", 0));
    }
    void Detach() { owner_ = nullptr; }

protected:
    intptr_t OnMessage(const plat::Message& message) override {
        // If this deletes the owner, the destructor has cleared owner_ through Detach, and the
        // pump itself lasts until its handler has returned.
        if (message.code == kDeliver && owner_) owner_->Notify(false);  // may delete the owner
        if (message.code == kShowBox && owner_) owner_->ShowBoxes();    // may delete the owner
        return 0;
    }

private:
    static constexpr plat::MessageCode kDeliver = plat::msg::kFirstUser;
    static constexpr plat::MessageCode kShowBox = plat::msg::kFirstUser + 1;
    friend class CServerSocket;
    CServerSocket* owner_;
};

CServerSocket::CServerSocket(NetListener* dialog) {
    if (dialog) dialogs_.push_back(dialog);
}

CServerSocket::~CServerSocket() {
    client_.Close();
    if (auto* pump = static_cast<Pump*>(plat::WindowFromId(pump_))) {
        // Detached before it is destroyed, so a message still reaching the pump finds no owner to
        // call.
        pump->Detach();
        pump->Destroy();
    }
}

void CServerSocket::Dispose(CServerSocket* socket) {
    if (!socket) return;
    if (socket->depth_ == 0) {
        delete socket;
        return;
    }
    // A notification further up the stack will still use the members, so the object is only marked
    // and silenced. For example, a record handler that disposes at depth 1 returns through Deliver
    // to Notify, which drops the depth to 0 and deletes.
    socket->disposed_ = true;
    socket->dialogs_.clear();
    socket->document_ = nullptr;
    socket->client_.Close();
}

int CServerSocket::Open(std::string_view host) {
    // Set before connecting, so the first bytes or an early close already have a handler.
    client_.SetHandlers([this] { OnReadable(); }, [this] { OnPeerClosed(); });
    if (client_.Connect(host, Port(), kConnectTimeoutMs) != plat::ConnectStatus::kConnected) return 0;
    // Without a window system there is no pump: Resume and PostBox then do nothing, while records
    // are still delivered as they are read.
    if (plat::WindowSystemRunning()) {
        // Found by handle; the window tree frees it once its handlers have returned.
        if (auto* pump = plat::CreateOwnedWindow<Pump>([](Pump& made) { return made.Create(); }, this))
            pump_ = pump->Handle();
    }
    return 1;
}

bool CServerSocket::SendMsg(const CMessage& message) {
    if (!IsOpen()) return false;
    const std::string bytes = EncodeRecord(message);
    // A failed send ends in the close notification, which reports the loss.
    return client_.Send(bytes);
}

void CServerSocket::PushDialog(NetListener* dialog) {
    if (disposed_ || !dialog) return;
    dialogs_.push_back(dialog);
    Resume();
}

void CServerSocket::RemoveDialog(NetListener* dialog) {
    const auto it = std::find(dialogs_.rbegin(), dialogs_.rend(), dialog);
    // Takes the newest entry if a dialog is stacked twice. The base of a reverse iterator lies one
    // past its element, hence the step: removing A from A, B, A erases the last and leaves A, B.
    if (it != dialogs_.rend()) dialogs_.erase(std::next(it).base());
}

void CServerSocket::SetDocument(NetListener* document) {
    if (disposed_) return;
    document_ = document;
    if (document_) Resume();
}

void CServerSocket::Resume() {
    auto* pump = static_cast<Pump*>(plat::WindowFromId(pump_));
    // Posted, so the listener being attached is not called from within PushDialog or SetDocument.
    // Half a record also causes a post, which ends in kNeedMore.
    if (pump && (reader_.pending() > 0 || (gone_ && !loss_reported_))) pump->Post(Pump::kDeliver);
}

void CServerSocket::OnReadable() { Notify(true); }

void CServerSocket::OnPeerClosed() {
    // Set before Notify, so Deliver first hands over the whole records still held and then reports
    // the loss. If a handler is running, the outer Deliver tests this flag when its records run
    // out.
    gone_ = true;
    Notify(false);
}

void CServerSocket::Notify(bool read) {
    ++depth_;
    // Inside a loop that a record's handler opened, the record after it waits
    // for that handler to return: handing it on here would nest without end.
    if (!delivering_) {
        if (read && !disposed_) {
            std::array<uint8_t, kReadChunk> chunk;
            // At most one chunk is read per notification, so a record of 10000 bytes takes at
            // least three before Deliver can hand it on.
            const size_t n = client_.Receive(chunk);
            reader_.Feed(std::span(chunk).first(n));
        }
        delivering_ = true;
        client_.HoldNotifications();
        Deliver();
        client_.ReleaseNotifications();
        delivering_ = false;
    }
    // Must stay the last statement, as the object may no longer exist after it.
    if (--depth_ == 0 && disposed_) delete this;
}

void CServerSocket::PostBox(const std::string& text) {
    if (disposed_ || std::find(boxes_.begin(), boxes_.end(), text) != boxes_.end()) return;
    auto* pump = static_cast<Pump*>(plat::WindowFromId(pump_));
    if (!pump) return;
    boxes_.push_back(text);
    // While a box is up no message is needed: the loop in ShowBoxes finds the new text when that
    // box closes.
    if (!showing_box_) pump->Post(Pump::kShowBox);
}

void CServerSocket::ShowBoxes() {
    if (showing_box_) return;
    // Keeps the object alive while a box runs its own message loop. Records delivered meanwhile go
    // to depth 2 and back to 1, so a Dispose among them leaves the deletion to this function.
    ++depth_;
    showing_box_ = true;
    while (!disposed_ && !boxes_.empty()) {
        tk::ShowMessageBox(boxes_.front());
        boxes_.erase(boxes_.begin());
    }
    showing_box_ = false;
    if (--depth_ == 0 && disposed_) delete this;
}

void CServerSocket::Deliver() {
    CMessage message;
    // Tested before each record is taken, because the last handler may have removed the listeners;
    // what follows then stays in the reader for Resume.
    while (!disposed_ && (dialog() || document_)) {
        const auto status = reader_.Next(message);
        if (status == RecordReader::Status::kRecord) {
            Dispatch(message);
            continue;
        }
        if (status == RecordReader::Status::kUnfitName) {
            PostBox(kUnfitNameNotice);
            continue;
        }
        // A bad record is treated as a loss: setting gone_ here makes the test below report it in
        // the same pass.
        if (status == RecordReader::Status::kError && !gone_) {
            protocol_error_ = reader_.error();
            gone_ = true;
            client_.Close();
        }
        // Every whole record that came before the loss has been delivered.
        if (gone_ && !loss_reported_) ReportLoss();
        return;
    }
}

void CServerSocket::Dispatch(const CMessage& message) {
    if (message.kind == MSG_SERVER_TEST) PostBox("Server test");
    // Each listener is taken afresh: a handler may close the dialog or
    // dispose of this connection.
    if (NetListener* top = dialog()) {
        top->OnNetMessage(message);
        if (disposed_) return;
    }
    // Read after the dialog's handler has run, so a document detached by that handler does not get
    // the record and one attached by it does.
    if (NetListener* doc = document_) doc->OnNetMessage(message);
}

void CServerSocket::ReportLoss() {
    // Set before the call, so a delivery started from the handler cannot report the loss again.
    loss_reported_ = true;
    if (NetListener* top = dialog())
        top->OnConnectionLost();
    else if (NetListener* doc = document_)
        doc->OnConnectionLost();
}

void SocketSlot::Reset(CServerSocket* socket) {
    CServerSocket* old = socket_;
    // The slot holds the new connection before the old one is disposed, so anything that looks at
    // it meanwhile sees the new one. Resetting to the connection already held leaves it alone.
    socket_ = socket;
    if (old && old != socket) CServerSocket::Dispose(old);
}

}  // namespace net
