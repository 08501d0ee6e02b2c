#pragma once
#include <poll.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/account_book.h"
#include "server/account_writer.h"
#include "server/connection_places.h"
#include "server/lobby.h"
#include "server/output_queue.h"
#include "server/password_worker.h"
#include "server/record_reader.h"
#include "server/round_watch.h"
#include "server/token_bucket.h"

namespace server {

struct ServerConfig {
    std::string address = "0.0.0.0";  // every IPv4 address
    uint16_t port = 1301;             // 0: any free port
    std::filesystem::path data_dir;   // accounts, news; made when missing
    HashCost hash_cost = HashCost::kInteractive;
    int hash_threads = 2;
    size_t max_connections = 1000;
    // From one host (an IPv4 address, an IPv6 /64) and one network (an
    // IPv4 /24, an IPv6 /48), so that no one host or party takes every
    // place. When every place is taken, a connection that has not logged
    // in gives way to a newcomer.
    size_t max_connections_per_host = 16;
    size_t max_connections_per_network = 128;
    // A client whose unsent output takes more than this is closed at once:
    // one that never reads cannot make the server hold more for it. A
    // piece shared with others (a public line, a page) counts in full, and
    // so does each piece's bookkeeping. Above the largest burst everybody
    // may be sent at once (thirty players' public lines).
    size_t max_output_bytes = 2 << 20;
    // A client is behind, and closed, when it has more than this unsent and
    // the oldest of it has waited output_grace_ms: a burst just queued for
    // a client that reads is not held against it.
    size_t behind_output_bytes = 1 << 20;
    int64_t output_grace_ms = 10'000;
    size_t max_input_bytes = 64 * 1024;  // read ahead of what is handled
    // Not logged in this long after connecting (records do not put it off).
    int64_t login_timeout_ms = 120'000;
    // No login asked for this long after connecting: the game asks at once,
    // so this is a connection that only holds a place.
    int64_t silent_timeout_ms = 10'000;
    // Password work waiting for the workers; past these a login is refused
    // at once rather than kept waiting behind a storm.
    PasswordWorker::Limits password_queue;
    int64_t stalled_record_ms = 60'000;  // a record begun but not finished
    double records_per_second = 50;
    // Saved up while a client is quiet: small, so that a client's burst of
    // requests is spread over rounds instead of answered in one. Two
    // disturbing records' worth.
    double record_burst = 20;
    // Records that reach another player's screen or speaker cost more: a
    // public line (it goes to everybody), an offer (a dialog), a reminder
    // (a sound).
    double disturbing_cost = 10;
    int64_t list_interval_ms = 250;
    // The lobby's limits on failed logins (its news file and list interval
    // are set from the fields above).
    Lobby::Settings lobby;
    RoundWatch* round_watch = nullptr;  // measuring tools only
};

// The game server: one thread, non-blocking sockets and poll. Every client
// has its own input and output buffers with caps and an allowance of
// records per second; records are handled whole and in order.
class GameServer final : public LobbyHost {
public:
    GameServer(ServerConfig config, std::ostream& log);
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Reads the accounts (taking over an earlier accounts file) and binds
    // the listening socket; false with `error` set when either fails.
    bool Start(std::string& error);
    // The bound address and port (after Start).
    std::string Address() const { return config_.address; }
    uint16_t Port() const { return port_; }
    // Serves until Stop (from any thread or a signal handler).
    void Run();
    void Stop();

    size_t ConnectionCount() const { return connections_count_.load(); }
    // Rounds of the loop so far: it wakes for events and time-outs only.
    uint64_t Rounds() const { return rounds_.load(); }

    // LobbyHost: what the lobby asks of the loop.
    void Send(ConnId conn, const Record& record) override;
    void SendToEach(std::span<const ConnId> conns, const Record& record) override;
    void SendToEachNamed(std::span<const Addressee> to, const Record& record) override;
    void SendWithPayload(ConnId conn, const Record& head, const std::shared_ptr<const std::string>& payload) override;
    void Disconnect(ConnId conn, std::string_view reason) override;
    bool CheckPassword(ConnId conn, PasswordWorker::Job job) override;
    void StoreAccount(ConnId conn, AccountChange change) override;

private:
    struct Connection;

    // One round of the loop: records that waited for allowance, time-outs,
    // closing, player lists, sending. Returns when the next round is due
    // without any event (or -1).
    int64_t FinishRound(int64_t now);
    void BuildPollSet(int64_t now, int64_t& next);
    // False when the server is asked to stop.
    bool ServeEvents(int64_t now);
    void CollectSlowWork(int64_t now);
    // False when the process ran out of descriptors.
    bool AcceptAll(int64_t now);
    // Gives `fd` a place, or closes it.
    void Admit(int fd, const sockaddr_storage& addr, int64_t now);
    // Not logged in and not logging in: it may give its place to a newcomer.
    bool MayGiveWay(ConnId id) const;
    // A newcomer may be taken in now.
    bool HasRoom() const;
    bool OpenAccounts(std::string& error);
    void ReadFrom(Connection& c, int64_t now);
    void HandleRecords(Connection& c, int64_t now);
    // Sends what the client's socket takes, within the round's budget.
    void Flush(Connection& c);
    void FlushInTurn();
    int64_t CheckTimeouts(int64_t now);
    // Queues `head` for `c` with a payload shared with other queues.
    void QueueHeaded(Connection& c, const Record& head, const OutputQueue::Piece& payload, int64_t now);
    // Closes a client whose unsent output has passed its cap.
    void CheckBacklog(Connection& c);
    void CloseMarked(int64_t now);

    ServerConfig config_;
    std::ostream& log_;
    AccountBook accounts_;
    std::unique_ptr<AccountWriter> writer_;
    std::unique_ptr<PasswordWorker> worker_;
    std::unique_ptr<Lobby> lobby_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    int lock_fd_ = -1;
    uint16_t port_ = 0;
    ConnId next_id_ = 1;
    std::unordered_map<ConnId, std::unique_ptr<Connection>> connections_;
    ConnectionPlaces places_;
    std::vector<pollfd> poll_set_;
    std::vector<ConnId> polled_ids_;  // the client of each place after the fixed ones
    int64_t accept_paused_until_ = -1;
    size_t send_budget_ = 0;  // bytes this round may still send
    size_t send_turn_ = 0;    // where in the senders this round's sending starts
    std::vector<ConnId> senders_;
    std::atomic<size_t> connections_count_{0};
    std::atomic<uint64_t> rounds_{0};
};

}  // namespace server
