// Load on the game server: many clients chatting in the lobby while pairs
// of them play games, all on loopback. Starts the built server with a fresh
// data folder, measures records per second, the time each move takes from
// its sender to its receiver, and the server's memory, then stops it.
//
//   serverload [--clients 200] [--games 50] [--seconds 20] [--chat-ms 1000]
//              [--think-ms 50] [--server PATH]
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/record.h"
#include "server/record_codec.h"
#include "tools/serverload/loopback_connection.h"
#include "tools/serverload/option_pairs.h"
#include "tools/serverload/spawned_server.h"

namespace {

using server::Kind;
using server::Record;
using Clock = std::chrono::steady_clock;

// Fractional milliseconds on the steady clock, so a change of the system time during a run cannot
// distort a measurement.
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Options {
    int clients = 200;
    int games = 50;
    int seconds = 20;
    int chat_ms = 1000;  // each client sends a public line this often
    int think_ms = 50;   // a player answers a move after this long
    std::string server = QV_SERVER_PROGRAM;
};

// One simulated player and its connection. `out` holds bytes the socket has not yet accepted and
// `in` holds received bytes that do not yet form a whole record, so both survive from one Pump to
// the next.
struct Client {
    int fd = -1;
    std::string name, password;
    std::string in, out;
    bool logged_in = false;
    std::string opponent;  // in a game
    bool white = false;
    int plies = 0;
    Clock::time_point move_due{};  // our turn: move then
    bool to_move = false;
    Clock::time_point next_chat{};
};

// Drives every client from one thread, with no locking: Pump does all socket work, and Handle
// turns each arriving record into a state change or a queued reply. The calls go LogInAll, PairUp,
// Run, Report. Only Run sends moves and sets the elapsed time that Report divides by.
class Load {
public:
    Load(const Options& o, uint16_t port) : o_(o) {
        for (int i = 0; i < o.clients; ++i) {
            auto c = std::make_unique<Client>();
            // The connect may still be in progress here. The login queued below simply waits in
            // `out` until the socket takes it.
            c->fd = serverload::ConnectFrom(serverload::Host(i), port, serverload::Waiting::kNone);
            c->name = "p" + std::to_string(i);
            c->password = "load-pw-" + std::to_string(i);
            Queue(*c, server::TextRecord(Kind::kLogin, c->name, "", c->password));
            clients_.push_back(std::move(c));
        }
    }

    // Runs until every client is logged in (or the time runs out).
    bool LogInAll(int limit_seconds) {
        auto start = Clock::now();
        while (logged_in_ < o_.clients) {
            if (MsSince(start) > limit_seconds * 1000.0) return false;
            Pump(50);
        }
        return true;
    }

    void PairUp() {
        for (int g = 0; g < o_.games; ++g) {
            // Game g takes clients 2g and 2g+1, so game 3 is p6 against p7 and no client is in two
            // games. This needs games * 2 <= clients, which main checks first.
            Client& w = *clients_[2 * g];
            Client& b = *clients_[2 * g + 1];
            Queue(w, server::PlainRecord(Kind::kOffer, w.name, b.name));
        }
        // Waits at most about ten seconds, then carries on with the games that did start.
        auto start = Clock::now();
        while (games_started_ < o_.games && MsSince(start) < 10000) Pump(50);
    }

    void Run(int seconds) {
        auto now = Clock::now();
        for (auto& c : clients_) {
            // Spreads the first lines over one chat interval, so that the clients don't all chat
            // in the same instant. The remainder needs chat_ms above 0.
            c->next_chat = now + std::chrono::milliseconds(std::rand() % o_.chat_ms);
        }
        // Counting starts only now, which keeps logins and game offers out of the rates.
        counting_ = true;
        records_in_ = records_out_ = 0;
        auto start = Clock::now();
        while (MsSince(start) < seconds * 1000.0) {
            now = Clock::now();
            for (auto& c : clients_) {
                if (now >= c->next_chat) {
                    Queue(*c, server::TextRecord(Kind::kChat, c->name, "", "a line of lobby chat from " + c->name));
                    // Steps from the due time, not from now: a line sent 3 ms late doesn't push
                    // back the following ones, and the average rate holds.
                    c->next_chat += std::chrono::milliseconds(o_.chat_ms);
                }
                if (c->to_move && now >= c->move_due) SendMove(*c);
            }
            // The short timeout limits how long an idle poll can delay a chat line or move that
            // falls due.
            Pump(5);
        }
        // The last pass can overrun the requested seconds, so rates use the time that really
        // passed.
        elapsed_s_ = MsSince(start) / 1000.0;
        counting_ = false;
    }

    void Report(std::pair<long, long> server_kb) const {
        std::vector<double> lat = latencies_;
        std::sort(lat.begin(), lat.end());
        // Takes the sorted entry at p * size, rounded down and capped at the last: of 5 times the
        // median is index 2, and of 50 the 99% value is index 49, the slowest.
        auto pct = [&](double p) { return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, size_t(p * lat.size()))]; };
        auto [rss, peak] = server_kb;
        std::printf("clients %d, games %d, %.1f s measured\n", o_.clients, o_.games, elapsed_s_);
        std::printf("records sent to the server:   %.0f per second\n", records_out_ / elapsed_s_);
        std::printf("records received from it:    %.0f per second\n", records_in_ / elapsed_s_);
        std::printf("moves relayed: %zu; relay time ms: median %.2f, 99%% %.2f, slowest %.2f\n", lat.size(), pct(0.5),
                    pct(0.99), lat.empty() ? 0.0 : lat.back());
        std::printf("server memory: resident %ld KiB now, peak %ld KiB\n", rss, peak);
    }

private:
    void Queue(Client& c, const Record& r) {
        server::AppendRecord(r, c.out);
        // Counts a record when it is queued, not when its bytes leave.
        if (counting_) ++records_out_;
    }

    void SendMove(Client& c) {
        Record m = server::PlainRecord(Kind::kMove, c.name, c.opponent);
        m.payload.assign(17, 0);
        // Derived from this player's own move count and kept in 0 to 63: at 60 plies the two bytes
        // are 60 and 4.
        m.payload[4] = static_cast<uint8_t>(c.plies % 64);
        m.payload[5] = static_cast<uint8_t>((c.plies + 8) % 64);
        m.payload[8] = 7;
        Queue(c, m);
        // One entry per receiver is enough, because the players alternate and the next move to
        // this receiver comes only after its answer. The time includes any wait in `out`.
        sent_at_[c.opponent] = Clock::now();
        c.to_move = false;
        ++c.plies;
    }

    void Pump(int timeout_ms) {
        std::vector<pollfd> fds;
        for (auto& c : clients_) {
            // POLLOUT is asked for only with bytes pending; an idle socket is nearly always
            // writable and would make poll return at once, turning the loop into a spin. Entries
            // keep the order of clients_, so index i matches below.
            fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        }
        poll(fds.data(), fds.size(), timeout_ms);
        for (size_t i = 0; i < fds.size(); ++i) {
            Client& c = *clients_[i];
            if (!c.out.empty()) {
                ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                // A partial send drops only what was accepted. On an error, such as a full socket
                // buffer, everything stays for the next Pump.
                if (n > 0) c.out.erase(0, static_cast<size_t>(n));
            }
            if (fds[i].revents & POLLIN) Read(c);
        }
    }

    void Read(Client& c) {
        char buf[65536];
        // Reads until nothing is left, which relies on the sockets being non-blocking; a blocking
        // one would hang here and stall all clients.
        ssize_t n;
        while ((n = recv(c.fd, buf, sizeof buf, 0)) > 0) c.in.append(buf, static_cast<size_t>(n));
        for (;;) {
            Record r;
            auto res = server::ParseRecord(std::span(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size()),
                                           {1 << 20, 1 << 24}, r);
            // One read may bring several records or end inside one. The unfinished tail stays in
            // `in` until more bytes arrive.
            if (res.status != server::ParseStatus::kComplete) break;
            c.in.erase(0, res.consumed);
            if (counting_) ++records_in_;
            Handle(c, r);
        }
    }

    void Handle(Client& c, const Record& r) {
        switch (static_cast<Kind>(r.kind)) {
        case Kind::kLogin:
            // Counts a client once even if more login records reach it, since LogInAll compares
            // the total with the number of clients.
            if (!c.logged_in) {
                c.logged_in = true;
                ++logged_in_;
            }
            break;
        case Kind::kPasswordRequired:
            // Refused while too much password work waits: asked again, as a
            // player confirms the notice.
            Queue(c, server::TextRecord(Kind::kLogin, c.name, "", c.password));
            break;
        case Kind::kOffer:
            // The offered side accepts at once and then waits: its `to_move` stays false until the
            // first move arrives.
            Queue(c, server::PlainRecord(Kind::kAccept, c.name, r.from));
            c.opponent = r.from;
            ++games_started_;
            break;
        case Kind::kAccept:
            c.opponent = r.from;
            c.white = true;
            // The offering side moves first. The move is due immediately but goes out only once
            // Run checks for it.
            c.to_move = true;
            c.move_due = Clock::now();
            break;
        case Kind::kMove: {
            auto it = sent_at_.find(c.name);
            if (counting_ && it != sent_at_.end()) latencies_.push_back(MsSince(it->second));
            c.to_move = true;
            c.move_due = Clock::now() + std::chrono::milliseconds(o_.think_ms);
            break;
        }
        // Other kinds, lobby chat among them, need no reply; Read has already counted them.
        default: break;
        }
    }

    Options o_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::map<std::string, Clock::time_point> sent_at_;  // by receiver
    std::vector<double> latencies_;
    int logged_in_ = 0;
    int games_started_ = 0;
    bool counting_ = false;
    double records_in_ = 0, records_out_ = 0;
    double elapsed_s_ = 0;
};

// Starts the server on `data_dir`, loads it and reports; stops it on return.
int Measure(const Options& o, const char* data_dir) {
    serverload::SpawnedServer server(o.server, data_dir);
    if (server.Port() == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    std::printf("server started: resident %ld KiB\n", server.ResidentKb().first);
    Load load(o, server.Port());
    auto t0 = Clock::now();
    // A timeout is reported but doesn't end the run; the load goes on with the clients that got
    // in.
    if (!load.LogInAll(120)) std::fprintf(stderr, "not every client logged in\n");
    std::printf("%d logins (registrations, each a slow hash) took %.1f s\n", o.clients, MsSince(t0) / 1000);
    load.PairUp();
    load.Run(o.seconds);
    load.Report(server.ResidentKb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!serverload::ReadOptions(argc, argv,
                                 {{"--clients", &o.clients},
                                  {"--games", &o.games},
                                  {"--seconds", &o.seconds},
                                  {"--chat-ms", &o.chat_ms},
                                  {"--think-ms", &o.think_ms},
                                  {"--server", &o.server}})) {
        return 2;
    }
    if (o.games * 2 > o.clients) {
        std::fprintf(stderr, "--games needs twice as many --clients\n");
        return 2;
    }
    if (o.chat_ms <= 0) {
        std::fprintf(stderr, "--chat-ms must be more than 0\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char data_dir[] = "/tmp/qvserverload.XXXXXX";
    if (!mkdtemp(data_dir)) return 1;
    // The server lives inside Measure, so it is gone before its data folder is removed.
    int status = Measure(o, data_dir);
    std::filesystem::remove_all(data_dir);
    return status;
}
