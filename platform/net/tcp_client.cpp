#include "platform/net/tcp_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/descriptor_wait.h"
#include "platform/ui/window.h"
#include "platform/ui/window_system.h"

namespace plat {

constexpr MessageCode kSocketEvent = msg::kFirstUser;

// The hidden window the socket's notifications are queued for.
class SocketNotifier : public Window {
public:
    explicit SocketNotifier(TcpClient* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    intptr_t OnMessage(const Message& m) override {
        if (m.code == kSocketEvent && owner_) owner_->OnNotification();  // may delete the owner
        return 0;
    }

private:
    TcpClient* owner_;
};

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

struct Lookup {
    std::mutex mutex;
    std::vector<sockaddr_storage> addresses;
    bool found = false;
    int done_fd = -1;
    ~Lookup() {
        if (done_fd >= 0) close(done_fd);
    }
};

// Name lookup on a worker thread, so that a slow resolver counts against the
// connect timeout instead of freezing the program.
bool Resolve(const std::string& host, uint16_t port, Clock::time_point deadline, std::vector<sockaddr_storage>& out,
             bool& timed_out) {
    auto lookup = std::make_shared<Lookup>();
    lookup->done_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (lookup->done_fd < 0) return false;
    std::thread([lookup, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        std::string service = std::to_string(port);
        if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
            std::lock_guard lock(lookup->mutex);
            for (addrinfo* a = list; a; a = a->ai_next) {
                sockaddr_storage s{};
                std::memcpy(&s, a->ai_addr, a->ai_addrlen);
                lookup->addresses.push_back(s);
            }
            lookup->found = !lookup->addresses.empty();
            freeaddrinfo(list);
        }
        uint64_t one = 1;
        [[maybe_unused]] auto n = write(lookup->done_fd, &one, sizeof one);
    }).detach();
    if (WaitForDescriptor(lookup->done_fd, kFdReadable, RemainingMs(deadline)) == DescriptorWait::kTimedOut) {
        timed_out = true;
        return false;
    }
    std::lock_guard lock(lookup->mutex);
    out = lookup->addresses;
    return lookup->found;
}

socklen_t LengthOf(const sockaddr_storage& a) {
    return a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

}  // namespace

TcpClient::TcpClient() : alive_(std::make_shared<int>(0)) {}

TcpClient::~TcpClient() { Close(); }

void TcpClient::SetHandlers(std::function<void()> on_readable, std::function<void()> on_closed) {
    on_readable_ = std::move(on_readable);
    on_closed_ = std::move(on_closed);
}

ConnectStatus TcpClient::Connect(std::string_view host_view, uint16_t port, int timeout_ms) {
    Close();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::weak_ptr<int> alive = alive_;
    // The resolver reads a C string: "127.0.0.1\0.evil" would reach the part
    // before the zero byte, a host the user never named.
    if (host_view.find('\0') != std::string_view::npos) return ConnectStatus::kHostNotFound;
    const std::string host(host_view);

    std::vector<sockaddr_storage> addresses;
    sockaddr_storage numeric{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&numeric);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        addresses.push_back(numeric);
    } else {
        bool timed_out = false;
        bool found = Resolve(host, port, deadline, addresses, timed_out);
        if (alive.expired()) return ConnectStatus::kFailed;
        if (!found) return timed_out ? ConnectStatus::kTimedOut : ConnectStatus::kHostNotFound;
    }

    ConnectStatus status = ConnectStatus::kFailed;
    for (const auto& address : addresses) {
        int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        int error = 0;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), LengthOf(address)) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                if (WaitForDescriptor(fd, kFdWritable, RemainingMs(deadline)) == DescriptorWait::kTimedOut) {
                    error = ETIMEDOUT;
                } else {
                    socklen_t length = sizeof error;
                    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                }
            }
        }
        if (alive.expired()) {
            close(fd);
            return ConnectStatus::kFailed;
        }
        if (error == 0) {
            fd_ = fd;
            status = ConnectStatus::kConnected;
            break;
        }
        close(fd);
        status = error == ECONNREFUSED ? ConnectStatus::kRefused
                 : error == ETIMEDOUT  ? ConnectStatus::kTimedOut
                                       : ConnectStatus::kFailed;
        if (status == ConnectStatus::kTimedOut || RemainingMs(deadline) == 0) break;
    }
    if (status == ConnectStatus::kConnected && WindowSystemRunning()) {
        const auto make = [](SocketNotifier& made) {
            return made.Create(WindowParams(nullptr, Rect{0, 0, 1, 1}, 0, "socket", 0));
        };
        if (auto* notifier = CreateOwnedWindow<SocketNotifier>(make, this)) {
            notifier_ = notifier->Handle();
            Watch();
        }
    }
    return status;
}

size_t TcpClient::Available() const {
    int count = 0;
    if (fd_ < 0 || ioctl(fd_, FIONREAD, &count) != 0 || count < 0) return 0;
    return static_cast<size_t>(count);
}

size_t TcpClient::Receive(std::span<uint8_t> buffer) {
    if (fd_ < 0 || buffer.empty()) return 0;
    ssize_t n;
    while ((n = recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    // Reading re-enables the notification, so a loop nested in the handler
    // hears of the next bytes.
    if (watch_) RearmFdWatch(watch_);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void TcpClient::Watch() {
    if (fd_ >= 0 && !watch_ && holds_ == 0 && !peer_closed_ && WindowFromId(notifier_))
        watch_ = WatchFd(fd_, kFdReadable, notifier_, kSocketEvent);
}

void TcpClient::HoldNotifications() {
    ++holds_;
    if (watch_) UnwatchFd(watch_);
    watch_ = 0;
}

void TcpClient::ReleaseNotifications() {
    if (holds_ > 0 && --holds_ == 0) Watch();
}

void TcpClient::OnNotification() {
    // A notification queued before a hold began waits for the release.
    if (fd_ < 0 || holds_ > 0) return;
    // The handler runs from a copy: it may delete this client, and with it
    // the stored handler, while it still runs.
    if (Available() > 0) {
        if (auto handler = on_readable_) handler();  // nothing after it: this may be gone
        return;
    }
    char probe;
    ssize_t n = recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) return;  // nothing yet
    // The peer closed (or the connection broke) and everything sent before was read.
    UnwatchFd(watch_);
    watch_ = 0;
    peer_closed_ = true;
    if (auto handler = on_closed_) handler();
}

bool TcpClient::Send(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return false;
    outbox_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (sending_) return true;  // the waiting send below us takes these bytes too
    sending_ = true;
    std::weak_ptr<int> alive = alive_;
    bool ok = Flush();
    if (alive.expired()) return false;
    sending_ = false;
    return ok;
}

// Writes the outbox; `this` may be deleted or closed while it waits.
bool TcpClient::Flush() {
    std::weak_ptr<int> alive = alive_;
    while (!outbox_.empty()) {
        ssize_t n = send(fd_, outbox_.data(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outbox_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            const uint64_t generation = generation_;
            // Nothing of ours is handled meanwhile: a handler that answers
            // each record would pile answers up here for a peer that does
            // not read.
            HoldNotifications();
            WaitForDescriptor(fd_, kFdWritable, -1);
            if (alive.expired()) return false;
            ReleaseNotifications();
            if (generation_ != generation) return false;  // closed meanwhile
        } else {
            outbox_.clear();
            return false;
        }
    }
    return true;
}

void TcpClient::Close() {
    if (watch_) UnwatchFd(watch_);
    watch_ = 0;
    if (auto* notifier = static_cast<SocketNotifier*>(WindowFromId(notifier_))) {
        notifier->Detach();
        notifier->Destroy();
    }
    notifier_ = kNoWindow;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    outbox_.clear();
    peer_closed_ = false;
    ++generation_;
}

}  // namespace plat
