#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/account_book.h"
#include "server/account_writer.h"
#include "server/news_file.h"
#include "server/password_worker.h"
#include "server/peer_address.h"
#include "server/record.h"

namespace server {

using ConnId = uint64_t;

// What the lobby asks of the event loop around it.
class LobbyHost {
public:
    virtual ~LobbyHost() = default;
    virtual void Send(ConnId conn, const Record& record) = 0;
    // The same record to each of `conns` (a public line).
    virtual void SendToEach(std::span<const ConnId> conns, const Record& record) {
        for (ConnId c : conns) Send(c, record);
    }
    // One record to each of `to`, each copy addressed to that player (the
    // player list).
    struct Addressee {
        ConnId conn;
        std::string_view name;
    };
    virtual void SendToEachNamed(std::span<const Addressee> to, const Record& record) {
        Record copy = record;
        for (const Addressee& a : to) {
            copy.to = a.name;
            Send(a.conn, copy);
        }
    }
    // A record whose payload is one for many (a page): `head` gives the
    // kind and names, `payload` the bytes, kept once however often sent.
    virtual void SendWithPayload(ConnId conn, const Record& head, const std::shared_ptr<const std::string>& payload) {
        Record copy = head;
        copy.payload.assign(payload->begin(), payload->end());
        Send(conn, copy);
    }
    // Closes the connection after what was queued for it has been tried.
    virtual void Disconnect(ConnId conn, std::string_view reason) = 0;
    // Runs the slow password check off the loop; the answer comes back
    // through Lobby::OnPasswordChecked. False when it cannot be taken now
    // (too much password work waits already).
    virtual bool CheckPassword(ConnId conn, PasswordWorker::Job job) = 0;
    // Stores an account change off the loop. A new account is answered
    // through Lobby::OnAccountStored; changed figures only when they could
    // not be stored.
    virtual void StoreAccount(ConnId conn, AccountChange change) = 0;
};

// The server's rules: logins and accounts, who may send what to whom, the
// games with their turns and results, the player list and the information
// pages. It sees whole records and connections by id; sockets, buffers and
// rates are the event loop's.
class Lobby {
public:
    struct Settings {
        std::filesystem::path news_file;
        int max_failed_logins = 5;  // per connection, then it is closed
        // Failed logins in the window after which a host, or a network,
        // is refused (closed) until the window has passed.
        int max_failed_logins_per_host = 30;
        int max_failed_logins_per_network = 120;
        int64_t failed_login_window_ms = 10 * 60 * 1000;
        // After this many failed logins of one account, from anywhere, its
        // password is checked at most once per pause, the pause doubling
        // with each further failure up to its cap. Hosts that have logged
        // in to the account are not held up: its owner is never locked out.
        int free_failures_per_account = 5;
        int64_t account_pause_ms = 1000;
        int64_t max_account_pause_ms = 60'000;
        int64_t list_interval_ms = 250;  // player lists go out at most this often
    };

    Lobby(AccountBook& accounts, LobbyHost& host, Settings settings, std::ostream& log);
    ~Lobby();

    void OnConnected(ConnId conn, std::string address, PeerPrefixes from, int64_t now_ms);
    void OnRecord(ConnId conn, const Record& record, int64_t now_ms);
    void OnPasswordChecked(const PasswordWorker::Finished& result, int64_t now_ms);
    void OnAccountStored(const AccountWriter::Finished& result);
    void OnDisconnected(ConnId conn, int64_t now_ms);
    // Sends the player list to everybody when it changed and its interval
    // has passed; returns when it should be called again (or -1).
    int64_t Tick(int64_t now_ms);

    // A login is being checked or its new account stored: the loop holds
    // the connection's further records back meanwhile.
    bool IsLoggingIn(ConnId conn) const;
    bool IsLoggedIn(ConnId conn) const;
    // It has sent a login, answered or not.
    bool HasAskedToLogIn(ConnId conn) const;

    // Counters for the statistics page and the load figures.
    struct Counters {
        uint64_t moves_relayed = 0;
        uint64_t chat_lines = 0;
        uint64_t games_started = 0;
        uint64_t games_settled = 0;
    };
    const Counters& Stats() const { return counters_; }

private:
    struct Game;
    struct Session;

    void HandleLogin(Session& s, const Record& r, int64_t now_ms);
    void Accept(Session& s, const std::string& name);
    // Too much password work waits: the client may try again.
    void RefuseBusy(Session& s, const std::string& name);
    void HandleOffer(Session& s, const Record& r);
    void HandleAccept(Session& s, const Record& r);
    void HandleRefuse(Session& s, const Record& r);
    void HandleWithdraw(Session& s, const Record& r);
    void HandleMove(Session& s, const Record& r);
    void HandleGiveUp(Session& s, const Record& r);
    void HandleChat(Session& s, const Record& r);
    void HandleRemind(Session& s, const Record& r);
    void HandleRating(Session& s, const Record& r);
    void HandleInfo(Session& s, const Record& r, int64_t now_ms);

    void StartGame(const std::string& white, const std::string& black, bool colours_settled);
    void EndOffersOf(const std::string& name);
    void Settle(Game& game, int32_t white_change, int32_t black_change);
    void Leave(Session& s);
    Session* Player(const std::string& name);
    void SendTo(const std::string& name, const Record& r);
    std::string PlayerList() const;
    bool HostBlocked(const Session& s, int64_t now_ms);
    bool AccountPaused(const Session& s, const std::string& name, int64_t now_ms) const;
    // A failed login: counted against the host, the network and (when its
    // password was checked and wrong) the account, and answered.
    enum class Check { kWrongPassword, kPaused };
    void RefuseLogin(Session& s, const std::string& name, Check check, int64_t now_ms);

    AccountBook& accounts_;
    LobbyHost& host_;
    Settings settings_;
    std::ostream& log_;
    std::unordered_map<ConnId, std::unique_ptr<Session>> sessions_;
    std::map<std::string, ConnId> players_;      // logged-in names
    std::map<std::string, std::string> offers_;  // offering player -> offered player
    std::set<std::string> registering_;          // new accounts being stored
    NewsFile news_;
    struct Failures {
        int count = 0;
        int64_t last_ms = 0;
    };
    using FailureMap = std::unordered_map<std::string, Failures>;
    Failures& Count(FailureMap& map, const std::string& key, int64_t now_ms);
    bool Reached(FailureMap& map, const std::string& key, int limit, int64_t now_ms);
    FailureMap failures_by_host_, failures_by_network_, failures_by_account_;
    // The hosts each account last logged in from (a few).
    std::unordered_map<std::string, std::vector<std::string>> known_hosts_;
    bool list_dirty_ = false;
    int64_t last_list_ms_ = -1'000'000;
    int64_t started_ms_ = -1;
    Counters counters_;
};

}  // namespace server
