#include "server/game_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

#include "server/account_database.h"
#include "server/account_file.h"
#include "server/output_queue.h"
#include "server/password_hash.h"
#include "server/peer_address.h"

namespace server {
namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr int kListenBacklog = 128;
constexpr int64_t kAcceptPauseMs = 100;  // after running out of descriptors
constexpr int64_t kMaxWaitMs = 60'000;
// Sending is spread over rounds, so that a burst queued for hundreds of
// readers (a public line to everybody) never holds the loop for long: a
// round sends at most this much, and to one client at most a share of it.
constexpr size_t kSendBytesPerRound = 1 << 20;
constexpr size_t kSendBytesPerClient = 64 * 1024;
// Places in the poll set: the stop signal, the password worker, the
// account writer, the listening socket, then one per client.
constexpr size_t kStopSlot = 0, kWorkerSlot = 1, kWriterSlot = 2, kListenSlot = 3, kFirstClientSlot = 4;
// Descriptors beside the clients: standard streams, the lock, the database
// and its journal, wake-ups, the listening socket, with room to spare.
constexpr size_t kOtherDescriptors = 64;
// Newcomers taken in one round while the connections that gave way to them
// are still open (they close at the end of the round).
constexpr size_t kNewcomersOverPlaces = 16;
// Connections taken (or refused) in one round: a flood of them waits for
// the next round rather than holding the loop.
constexpr int kAcceptsPerRound = 64;
constexpr const char* kAccountDatabase = "accounts.db";
constexpr const char* kEarlierAccountFile = "accounts";

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SteadyNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The loop thread's clocks and counts now; a round's figures are the
// differences between two of these.
RoundFigures ThreadFigures() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    auto ns = [](const timeval& t) { return int64_t{t.tv_sec} * 1'000'000'000 + int64_t{t.tv_usec} * 1000; };
    return {SteadyNs(), 0, ns(use.ru_utime) + ns(use.ru_stime), use.ru_nivcsw, use.ru_nvcsw};
}

// Grows the process's descriptor table to hold `count` at once. The kernel
// grows it when a new descriptor does not fit, and in a process with
// threads it then waits for every processor to pass a quiet point: tens of
// milliseconds on a busy machine, in the middle of accepting clients.
// Growing it once at the start spares the loop those waits.
// `open_fd` is any open descriptor: a copy of it at the highest place
// grows the table (a copy never replaces a descriptor in use).
void ReserveDescriptors(int open_fd, size_t count) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == 0) return;
    rlim_t highest = std::min<rlim_t>(count, limit.rlim_cur) - 1;
    int copy = fcntl(open_fd, F_DUPFD_CLOEXEC, static_cast<int>(highest));
    if (copy >= 0) close(copy);
}

void Earliest(int64_t& next, int64_t candidate) {
    if (candidate >= 0 && (next < 0 || candidate < next)) next = candidate;
}

}  // namespace

struct GameServer::Connection {
    Connection(ConnId id_, int fd_, std::string address_, PeerPrefixes from_, const ServerConfig& config, int64_t now)
        : id(id_),
          fd(fd_),
          address(std::move(address_)),
          from(std::move(from_)),
          reader(RecordLimits{}),
          bucket(config.records_per_second, config.record_burst, now),
          connected_ms(now) {}

    ConnId id;
    int fd;
    std::string address;
    PeerPrefixes from;  // what the limits count
    RecordReader reader;
    OutputQueue out;
    TokenBucket bucket;
    std::optional<Record> held;  // waits for allowance
    int64_t held_until = -1;
    int64_t connected_ms;
    int64_t partial_since = -1;  // a record has begun and not ended
    bool peer_closed = false;
    bool reset = false;  // the peer hung up with an error: nothing more can reach it
    bool closing = false;
    std::string reason;
};

GameServer::GameServer(ServerConfig config, std::ostream& log)
    : config_(std::move(config)),
      log_(log),
      places_({config_.max_connections, config_.max_connections_per_host, config_.max_connections_per_network}) {}

GameServer::~GameServer() {
    for (auto& [id, c] : connections_) close(c->fd);
    connections_.clear();
    lobby_.reset();
    worker_.reset();
    writer_.reset();  // writes the results still queued
    if (listen_fd_ >= 0) close(listen_fd_);
    if (stop_fd_ >= 0) close(stop_fd_);
    if (lock_fd_ >= 0) close(lock_fd_);
}

bool GameServer::Start(std::string& error) {
    std::error_code ec;
    // A new folder holds password hashes: the server's user alone may enter it.
    if (std::filesystem::create_directories(config_.data_dir, ec)) {
        std::filesystem::permissions(config_.data_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    if (ec) {
        error = "cannot make the data folder " + config_.data_dir.string() + ": " + ec.message();
        return false;
    }
    // One server per data folder: two would overwrite each other's accounts.
    std::string lock_path = (config_.data_dir / "lock").string();
    lock_fd_ = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        error = "the data folder " + config_.data_dir.string() + " is in use by another server";
        return false;
    }
    ReserveDescriptors(lock_fd_, config_.max_connections + kNewcomersOverPlaces + kOtherDescriptors);
    if (!OpenAccounts(error)) return false;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port_text = std::to_string(config_.port);
    if (getaddrinfo(config_.address.c_str(), port_text.c_str(), &hints, &found) != 0 || !found) {
        error = "not an address: " + config_.address;
        return false;
    }
    listen_fd_ = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    bool ok = listen_fd_ >= 0 && setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
              bind(listen_fd_, found->ai_addr, found->ai_addrlen) == 0 && listen(listen_fd_, kListenBacklog) == 0;
    freeaddrinfo(found);
    if (!ok) {
        error = "cannot listen on " + config_.address + ":" + port_text + ": " + std::strerror(errno);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    stop_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop_fd_ < 0) {
        error = std::string("cannot make the stop signal: ") + std::strerror(errno);
        return false;
    }
    if (!PreparePasswordHashing()) {
        error = "password hashing cannot be set up";
        return false;
    }
    try {
        worker_ = std::make_unique<PasswordWorker>(config_.hash_threads, config_.hash_cost, config_.password_queue);
    } catch (const std::system_error& e) {
        error = std::string("cannot start the password workers: ") + e.what();
        return false;
    }
    Lobby::Settings settings = config_.lobby;
    settings.news_file = config_.data_dir / "news.txt";
    settings.list_interval_ms = config_.list_interval_ms;
    lobby_ = std::make_unique<Lobby>(accounts_, *this, settings, log_);
    return true;
}

bool GameServer::OpenAccounts(std::string& error) {
    std::vector<Account> all;
    try {
        auto database =
            AccountDatabase::Open(config_.data_dir / kAccountDatabase, config_.data_dir / kEarlierAccountFile, all);
        writer_ = std::make_unique<AccountWriter>(std::move(database));
    } catch (const AccountFileError& e) {
        error = e.what();
        return false;
    } catch (const std::system_error& e) {
        error = std::string("cannot start the account writer: ") + e.what();
        return false;
    }
    for (Account& a : all) {
        if (!HashCostWithin(a.password_hash, config_.hash_cost)) {
            log_ << "account " << a.name << " kept without a usable password: its hash costs more than this server's\n";
        }
        accounts_.Add(std::move(a));
    }
    return true;
}

void GameServer::Stop() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stop_fd_, &one, sizeof one);
}

void GameServer::Run() {
    RoundWatch* watch = config_.round_watch;
    RoundFigures round_start = watch ? ThreadFigures() : RoundFigures{};
    for (;;) {
        int64_t now = SteadyMs();
        int64_t next = FinishRound(now);
        BuildPollSet(now, next);
        if (watch) {
            RoundFigures end = ThreadFigures();
            watch->OnRound({round_start.started_ns, end.started_ns - round_start.started_ns,
                            end.busy_ns - round_start.busy_ns, end.preempted - round_start.preempted,
                            end.blocked - round_start.blocked});
        }
        int timeout = next < 0 ? -1 : static_cast<int>(std::clamp<int64_t>(next - now, 0, kMaxWaitMs));
        if (poll(poll_set_.data(), poll_set_.size(), timeout) < 0 && errno != EINTR) {
            log_ << "poll failed: " << std::strerror(errno) << '\n';
            return;
        }
        if (watch) round_start = ThreadFigures();
        ++rounds_;
        send_budget_ = kSendBytesPerRound;
        if (!ServeEvents(SteadyMs())) return;
    }
}

int64_t GameServer::FinishRound(int64_t now) {
    int64_t next = -1;
    for (auto& [id, c] : connections_) {
        if (c->held && !c->closing) HandleRecords(*c, now);
        if (c->held) Earliest(next, c->held_until);
    }
    Earliest(next, CheckTimeouts(now));
    CloseMarked(now);
    // Lists last: logins, games and leavers of this round are in them.
    Earliest(next, lobby_->Tick(now));
    FlushInTurn();
    return next;
}

void GameServer::FlushInTurn() {
    senders_.clear();
    for (auto& [id, c] : connections_) {
        if (c->out.Pending() > 0) senders_.push_back(id);
    }
    if (senders_.empty()) return;
    // Each round starts with another client, so that when the budget runs
    // out the same clients are not always the ones left waiting.
    size_t first = send_turn_++ % senders_.size();
    for (size_t k = 0; k < senders_.size() && send_budget_ > 0; ++k) {
        Flush(*connections_.at(senders_[(first + k) % senders_.size()]));
    }
}

void GameServer::BuildPollSet(int64_t now, int64_t& next) {
    poll_set_.clear();
    polled_ids_.clear();
    poll_set_.push_back({stop_fd_, POLLIN, 0});
    poll_set_.push_back({worker_->WakeFd(), POLLIN, 0});
    poll_set_.push_back({writer_->WakeFd(), POLLIN, 0});
    poll_set_.push_back({listen_fd_, 0, 0});
    if (accept_paused_until_ > now) Earliest(next, accept_paused_until_);
    for (auto& [id, c] : connections_) {
        short events = 0;
        if (!c->peer_closed && c->reader.Buffered() < config_.max_input_bytes) events |= POLLIN;
        if (c->out.Pending() > 0) events |= POLLOUT;
        // A hung-up socket reports so at every poll: it is left out until
        // there is something to send it.
        if (events == 0 && c->peer_closed) continue;
        poll_set_.push_back({c->fd, events, 0});
        polled_ids_.push_back(id);
    }
    if (now >= accept_paused_until_ && HasRoom()) poll_set_[kListenSlot].events = POLLIN;
}

bool GameServer::ServeEvents(int64_t now) {
    if (poll_set_[kStopSlot].revents) return false;
    CollectSlowWork(now);
    if ((poll_set_[kListenSlot].revents & POLLIN) && !AcceptAll(now)) accept_paused_until_ = now + kAcceptPauseMs;
    for (size_t i = 0; i < polled_ids_.size(); ++i) {
        const pollfd& p = poll_set_[kFirstClientSlot + i];
        auto it = connections_.find(polled_ids_[i]);
        if (it == connections_.end() || !p.revents) continue;
        Connection& c = *it->second;
        // What a socket can take is sent at the end of the round, in turns.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(c, now);
    }
    return true;
}

void GameServer::CollectSlowWork(int64_t now) {
    std::vector<ConnId> answered;
    if (poll_set_[kWorkerSlot].revents) {
        for (const PasswordWorker::Finished& done : worker_->TakeFinished()) {
            lobby_->OnPasswordChecked(done, now);
            answered.push_back(done.ticket);
        }
    }
    if (poll_set_[kWriterSlot].revents) {
        for (const AccountWriter::Finished& done : writer_->TakeFinished()) {
            lobby_->OnAccountStored(done);
            if (done.change.is_new) answered.push_back(done.ticket);
        }
    }
    // Records that arrived meanwhile were held back.
    for (ConnId id : answered) {
        auto it = connections_.find(id);
        if (it != connections_.end()) HandleRecords(*it->second, now);
    }
}

bool GameServer::AcceptAll(int64_t now) {
    for (int taken = 0; taken < kAcceptsPerRound && HasRoom(); ++taken) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno != EMFILE && errno != ENFILE) return true;
            log_ << "out of descriptors; accepting later\n";
            return false;
        }
        Admit(fd, addr, now);
    }
    return true;
}

void GameServer::Admit(int fd, const sockaddr_storage& addr, int64_t now) {
    PeerPrefixes from = PeerPrefixesOf(addr);
    auto admission = places_.Admit(from, [this](ConnId id) { return MayGiveWay(id); });
    using Verdict = ConnectionPlaces::Verdict;
    if (admission.verdict != Verdict::kTaken) {
        close(fd);
        log_ << "connection from " << PeerAddress(addr) << " refused: ";
        if (admission.verdict == Verdict::kHostFull) {
            log_ << places_.HeldByHost(from.host) << " already from " << from.host << '\n';
        } else if (admission.verdict == Verdict::kNetworkFull) {
            log_ << places_.HeldByNetwork(from.network) << " already from " << from.network << '\n';
        } else {
            log_ << "every place is held by a player or a login being checked\n";
        }
        return;
    }
    if (admission.gives_way) {
        Disconnect(*admission.gives_way, "gave its place to a newcomer");
        places_.Release(*admission.gives_way);
    }
    int one = 1;
    // Moves go out at once, not gathered with later bytes.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ConnId id = next_id_++;
    places_.Take(id, from);
    auto c = std::make_unique<Connection>(id, fd, PeerAddress(addr), std::move(from), config_, now);
    lobby_->OnConnected(id, c->address, c->from, now);
    connections_[id] = std::move(c);
    connections_count_ = connections_.size();
}

bool GameServer::HasRoom() const {
    // With every place held by players, a newcomer waits (unaccepted) for
    // one to leave.
    return connections_.size() < config_.max_connections + kNewcomersOverPlaces &&
           (!places_.Full() ||
            std::ranges::any_of(connections_, [this](const auto& c) { return MayGiveWay(c.first); }));
}

bool GameServer::MayGiveWay(ConnId id) const {
    auto it = connections_.find(id);
    return it != connections_.end() && !it->second->closing && !lobby_->IsLoggedIn(id) && !lobby_->IsLoggingIn(id);
}

void GameServer::ReadFrom(Connection& c, int64_t now) {
    uint8_t chunk[kReadChunk];
    while (!c.peer_closed && !c.closing && c.reader.Buffered() < config_.max_input_bytes) {
        size_t room = std::min(sizeof chunk, config_.max_input_bytes - c.reader.Buffered());
        ssize_t n = recv(c.fd, chunk, room, 0);
        if (n > 0) {
            c.reader.Append(std::span(chunk, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        c.peer_closed = true;
        if (n < 0) {
            c.reset = true;
            c.reason = std::string("receive failed: ") + std::strerror(errno);
        }
    }
    HandleRecords(c, now);
}

void GameServer::HandleRecords(Connection& c, int64_t now) {
    bool stalled = false;
    while (!c.closing && !lobby_->IsLoggingIn(c.id)) {
        Record r;
        if (c.held) {
            r = std::move(*c.held);
            c.held.reset();
        } else {
            RecordReader::Result res = c.reader.Next(r);
            if (res == RecordReader::Result::kNeedMore) {
                stalled = c.reader.Buffered() > 0;
                break;
            }
            if (res == RecordReader::Result::kMalformed) {
                Disconnect(c.id, std::string("bad record: ") + c.reader.Error());
                return;
            }
        }
        bool disturbing = (r.Is(Kind::kChat) && r.to.empty()) || r.Is(Kind::kOffer) || r.Is(Kind::kRemind);
        double cost = disturbing ? config_.disturbing_cost : 1;
        if (!c.bucket.Take(cost, now)) {
            // A client that has gone gets no more waiting: the rest is dropped.
            if (c.peer_closed) {
                Disconnect(c.id, "closed by the client");
                return;
            }
            c.held_until = c.bucket.ReadyAt(cost, now);
            c.held = std::move(r);
            break;
        }
        lobby_->OnRecord(c.id, r, now);
    }
    if (!stalled) {
        c.partial_since = -1;
    } else if (c.partial_since < 0) {
        c.partial_since = now;
    }
    // A peer that sent its last records and closed is done once they are
    // handled; one that hung up with an error can be told nothing more.
    if (c.peer_closed && (c.reset || (!c.held && !lobby_->IsLoggingIn(c.id))) && !c.closing) {
        Disconnect(c.id, c.reason.empty() ? (stalled ? "closed inside a record" : "closed by the client") : c.reason);
    }
}

void GameServer::Flush(Connection& c) {
    size_t before = c.out.Pending();
    OutputQueue::Sent sent = c.out.SendTo(c.fd, std::min(kSendBytesPerClient, send_budget_));
    send_budget_ -= before - c.out.Pending();
    if (sent == OutputQueue::Sent::kFailed) {
        c.out.Clear();
        if (!c.closing) Disconnect(c.id, "send failed");
    }
}

int64_t GameServer::CheckTimeouts(int64_t now) {
    int64_t next = -1;
    for (auto& [id, c] : connections_) {
        if (c->closing) continue;
        if (!lobby_->IsLoggedIn(id) && !lobby_->IsLoggingIn(id)) {
            bool silent = !lobby_->HasAskedToLogIn(id);
            int64_t due = c->connected_ms + (silent ? std::min(config_.silent_timeout_ms, config_.login_timeout_ms)
                                                    : config_.login_timeout_ms);
            if (now >= due) {
                Disconnect(id, silent ? "no login asked for in time" : "no login in time");
                continue;
            }
            Earliest(next, due);
        }
        if (c->partial_since >= 0) {
            int64_t due = c->partial_since + config_.stalled_record_ms;
            if (now >= due) {
                Disconnect(id, "record not finished in time");
                continue;
            }
            Earliest(next, due);
        }
        if (c->out.Pending() > config_.behind_output_bytes) {
            int64_t due = c->out.OldestMs() + config_.output_grace_ms;
            if (now >= due) {
                c->out.Clear();
                Disconnect(id, "not reading what it is sent");
                continue;
            }
            Earliest(next, due);
        }
    }
    return next;
}

void GameServer::Send(ConnId conn, const Record& record) {
    auto it = connections_.find(conn);
    if (it == connections_.end() || it->second->closing) return;
    std::string bytes;
    AppendRecord(record, bytes);
    it->second->out.PushCopy(bytes, SteadyMs());
    CheckBacklog(*it->second);
}

void GameServer::SendToEach(std::span<const ConnId> conns, const Record& record) {
    auto bytes = std::make_shared<std::string>();
    AppendRecord(record, *bytes);
    OutputQueue::Piece piece = std::move(bytes);
    int64_t now = SteadyMs();
    for (ConnId conn : conns) {
        auto it = connections_.find(conn);
        if (it == connections_.end() || it->second->closing) continue;
        it->second->out.Push(piece, now);
        CheckBacklog(*it->second);
    }
}

void GameServer::SendToEachNamed(std::span<const Addressee> to, const Record& record) {
    // The payload (a list of every player) is queued once for all; each
    // copy has its own head, which names its addressee.
    OutputQueue::Piece payload = std::make_shared<const std::string>(record.payload.begin(), record.payload.end());
    Record head;
    head.kind = record.kind;
    head.category = record.category;
    head.from = record.from;
    int64_t now = SteadyMs();
    for (const Addressee& a : to) {
        auto it = connections_.find(a.conn);
        if (it == connections_.end() || it->second->closing) continue;
        head.to = a.name;
        QueueHeaded(*it->second, head, payload, now);
    }
}

void GameServer::SendWithPayload(ConnId conn, const Record& head, const std::shared_ptr<const std::string>& payload) {
    auto it = connections_.find(conn);
    if (it != connections_.end() && !it->second->closing) QueueHeaded(*it->second, head, payload, SteadyMs());
}

void GameServer::QueueHeaded(Connection& c, const Record& head, const OutputQueue::Piece& payload, int64_t now) {
    std::string bytes;
    AppendRecordHead(head, payload->size(), bytes);
    c.out.PushCopy(bytes, now);
    c.out.Push(payload, now);
    CheckBacklog(c);
}

void GameServer::CheckBacklog(Connection& c) {
    if (c.out.Footprint() <= config_.max_output_bytes) return;
    // Its memory goes back at once; what was queued would never be read.
    c.out.Clear();
    Disconnect(c.id, "too much unsent: not reading what it is sent");
}

void GameServer::Disconnect(ConnId conn, std::string_view reason) {
    auto it = connections_.find(conn);
    if (it == connections_.end() || it->second->closing) return;
    it->second->closing = true;
    it->second->reason = reason;
}

bool GameServer::CheckPassword(ConnId conn, PasswordWorker::Job job) {
    auto it = connections_.find(conn);
    if (it != connections_.end()) {
        job.owner = it->second->from.host;
        job.network = it->second->from.network;
    }
    return worker_->Submit(std::move(job));
}

void GameServer::StoreAccount(ConnId conn, AccountChange change) { writer_->Submit({conn, std::move(change)}); }

void GameServer::CloseMarked(int64_t now) {
    std::vector<ConnId> done;
    for (auto& [id, c] : connections_) {
        if (c->closing) done.push_back(id);
    }
    for (ConnId id : done) {
        auto it = connections_.find(id);
        std::unique_ptr<Connection> c = std::move(it->second);
        connections_.erase(it);
        // The last answers (a refusal, say) still get their chance, budget or not.
        if (c->out.SendTo(c->fd) == OutputQueue::Sent::kFailed) c->out.Clear();
        close(c->fd);
        worker_->Cancel(id);
        places_.Release(id);
        log_ << "connection " << c->address << " closed: " << c->reason << '\n';
        lobby_->OnDisconnected(id, now);
    }
    if (!done.empty()) connections_count_ = connections_.size();
}

}  // namespace server
