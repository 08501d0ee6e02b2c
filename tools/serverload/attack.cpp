// Attacks on the game server, each played on loopback against the built
// server while an honest player measures how long its private line takes to
// come back (the loop's answer time). Prints the honest round trip (median
// and slowest), what the attack achieved, and the server's memory and
// processor use.
//
//   serverattack --attack slots|logins|fanout|registrations|top20|fulldisk|resets|news|
//                         hosts|hosts6|storm|guesses
//                [--accounts N] [--seconds S] [--server PATH]
//
// --accounts seeds the data folder with N accounts (an accounts file of the
// earlier text form, which every server version reads). The IPv6 attacks
// (hosts6, guesses) run in a network of their own, which needs the right
// to make one.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/password_hash.h"
#include "server/record.h"
#include "server/record_codec.h"
#include "tools/serverload/loopback_connection.h"
#include "tools/serverload/option_pairs.h"
#include "tools/serverload/private_network.h"
#include "tools/serverload/spawned_server.h"

namespace {

using server::Kind;
using server::Record;
using Clock = std::chrono::steady_clock;

// A default-made time point is the clock's epoch, so its age is normally large. Several timers
// below start from one so that their first interval counts as already over.
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using serverload::ConnectFrom;
using serverload::Host;
using serverload::HostIn;
using serverload::Ipv6Host;
using serverload::Waiting;
// Separate loopback addresses, so that the attack, the honest player and the newcomer reach the
// server as three different hosts.
const std::string kAttacker = "127.0.0.2";
const std::string kPinger = "127.0.0.3";
const std::string kNewcomer = "127.0.0.4";

// Takes whole records off the front of bytes received; `in` is cut only
// now and then, so that a long burst is not moved once per record.
class RecordStream {
public:
    void Append(const char* bytes, size_t n) { in_.append(bytes, n); }
    // Gives one record per call and false when no whole one is left. Callers loop until false,
    // which is also the moment the buffer is trimmed.
    bool Next(Record& r) {
        auto res = server::ParseRecord(
            std::span(reinterpret_cast<const uint8_t*>(in_.data()) + used_, in_.size() - used_), {1 << 20, 1 << 24}, r);
        if (res.status != server::ParseStatus::kComplete) {
            // Only the consumed front goes; the start of an unfinished record stays for the next
            // Append. After three records of 100 bytes and 40 bytes of a fourth, used_ is 300 and
            // the erase moves just those 40.
            in_.erase(0, used_);
            used_ = 0;
            return false;
        }
        used_ += res.consumed;
        return true;
    }

private:
    std::string in_;
    size_t used_ = 0;
};

// One client of the attack with its unparsed input, its unsent output and what it has been
// answered so far. It stays in the list of Clients after it has closed, so that the results can be
// counted at the end.
struct Conn {
    int fd = -1;
    std::string name;
    RecordStream in;
    std::string out;
    bool closed = false;
    bool reading = true;  // false: a client that never reads what it is sent
    bool logged_in = false;
    bool refused = false;  // a login answered with kind 17
    int public_lines = 0;
    std::vector<Record> info;  // information pages received
    Clock::time_point login_sent{};
    // Milliseconds from the latest login request to its answer, be it acceptance or refusal; -1
    // while there has been none.
    double login_ms = -1;

    // Only adds to the output; the bytes leave in a later Pump.
    void Queue(const Record& r) { server::AppendRecord(r, out); }
};

// Runs all the attack's connections on the calling thread. Requests are queued and the socket work
// happens in Pump, so nothing is sent or received unless the caller keeps pumping.
class Clients {
public:
    explicit Clients(uint16_t port) : port_(port) {}

    // Each Conn has its own heap allocation and is not removed before Clients goes, so the
    // reference stays valid while conns_ grows. Callers keep pointers to these for the whole
    // attack.
    Conn& Open(const std::string& source, const std::string& name = "") {
        auto c = std::make_unique<Conn>();
        c->name = name;
        c->fd = ConnectFrom(source, port_, Waiting::kNone);
        conns_.push_back(std::move(c));
        return *conns_.back();
    }
    Conn& Login(const std::string& source, const std::string& name, const std::string& password = "pw") {
        Conn& c = Open(source, name);
        c.Queue(server::TextRecord(Kind::kLogin, name, "", password));
        // The time starts when the request is queued, so it includes the wait for the next Pump.
        c.login_sent = Clock::now();
        return c;
    }
    // Logs `group` in, asking again (as a player confirms the notice) when a
    // login is refused because too much password work waits.
    bool LogInAll(const std::vector<Conn*>& group, double limit_ms) {
        // A closed connection counts as finished, since waiting for it would use up the whole
        // limit. True therefore does not mean that everyone is logged in.
        return PumpUntil(
            [&] { return std::all_of(group.begin(), group.end(), [](Conn* c) { return c->logged_in || c->closed; }); },
            limit_ms,
            [&] {
                for (Conn* c : group) {
                    // LoginAgain clears the refusal, so each refusal leads to one new request and
                    // not to one on every pass.
                    if (c->refused && !c->closed) LoginAgain(*c, "pw");
                }
            });
    }
    // Another login on an open connection.
    void LoginAgain(Conn& c, const std::string& password) {
        // Cleared before the request goes out, so that the flag, once set again, speaks of this
        // attempt.
        c.refused = false;
        c.Queue(server::TextRecord(Kind::kLogin, c.name, "", password));
        c.login_sent = Clock::now();
    }
    // Hangs up with a reset.
    void Reset(Conn& c) {
        // Lingering switched on with a time of zero makes close drop unsent data and send a reset
        // in place of the orderly end.
        linger hard{1, 0};
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(c.fd);
        c.fd = -1;
        c.closed = true;
    }

    // One round over the open connections: sends what is queued, then reads what has come. A
    // timeout of 0 handles only what is ready now. Closed connections are left out of `fds`, so
    // `which` maps each entry back to its connection.
    void Pump(int timeout_ms) {
        std::vector<pollfd> fds;
        std::vector<Conn*> which;
        for (auto& c : conns_) {
            if (c->closed) continue;
            // Writability is asked for only with output waiting; an idle socket is nearly always
            // writable and would make poll return at once, turning the wait into a busy loop.
            short events = static_cast<short>((c->reading ? POLLIN : 0) | (c->out.empty() ? 0 : POLLOUT));
            fds.push_back({c->fd, events, 0});
            which.push_back(c.get());
        }
        poll(fds.data(), fds.size(), timeout_ms);
        for (size_t i = 0; i < fds.size(); ++i) {
            Conn& c = *which[i];
            if (!c.out.empty() && (fds[i].revents & POLLOUT)) {
                ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
                // The kernel may take only part of the output; the rest stays in front for the
                // next round.
                if (n > 0) c.out.erase(0, static_cast<size_t>(n));
            }
            // A client that does not read cannot learn of its end from recv. poll reports hang-up
            // and error without being asked, so these flags stand in for it.
            if (!c.reading && (fds[i].revents & (POLLHUP | POLLERR))) {
                c.closed = true;  // closed by the server
                close(c.fd);
            } else if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                Read(c);
            }
        }
    }
    template <typename Done>
    bool PumpUntil(Done done, double limit_ms, const std::function<void()>& each = {}) {
        // The condition is tested before the first round, so one already true costs no wait. A
        // condition that stays false makes this a plain timed run, as many attacks use it, and a
        // negative limit then returns at once. `each` runs after every round, also after one in
        // which nothing arrived.
        auto start = Clock::now();
        while (!done()) {
            if (MsSince(start) > limit_ms) return false;
            Pump(2);
            if (each) each();
        }
        return true;
    }
    std::function<void(Conn&, const Record&)> on_record;

private:
    void Read(Conn& c) {
        // The loop reads until recv has nothing more to give, so the socket must be non-blocking;
        // on a blocking one the last call would hold up all the other clients.
        char buf[65536];
        ssize_t n;
        while ((n = recv(c.fd, buf, sizeof buf, 0)) > 0) c.in.Append(buf, static_cast<size_t>(n));
        // Zero is the server's orderly end; an error other than "nothing there now" ends the
        // connection as well. Records that arrived before the end are still handled below.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            c.closed = true;
            close(c.fd);
        }
        Record r;
        while (c.in.Next(r)) {
            // Only the first login record sets the time, so a later one cannot overwrite it.
            if (r.Is(Kind::kLogin) && !c.logged_in) {
                c.logged_in = true;
                c.login_ms = MsSince(c.login_sent);
            }
            // A refusal is timed as an answer too; a later acceptance replaces the value.
            if (r.Is(Kind::kPasswordRequired)) {
                c.refused = true;
                c.login_ms = MsSince(c.login_sent);
            }
            // A chat record without an addressee is a public line.
            if (r.Is(Kind::kChat) && r.to.empty()) ++c.public_lines;
            if (r.Is(Kind::kServerInfo)) c.info.push_back(r);
            if (on_record) on_record(c, r);
        }
    }

    uint16_t port_;
    std::vector<std::unique_ptr<Conn>> conns_;
};

// The honest player, on a thread and a socket of its own so that the work
// of the attack's thousand clients is not counted in its times: a private
// line to itself, again 20 ms after each answer, reading all the time.
class Pinger {
public:
    // Logs in on the calling thread, with a limit of a minute, and starts the ping thread only on
    // success. From then on that thread alone uses the socket and the record stream.
    explicit Pinger(uint16_t port) {
        fd_ = ConnectFrom(kPinger, port, Waiting::kForConnect);
        if (fd_ < 0) return;
        SendRecord(server::TextRecord(Kind::kLogin, "pinger", "", "pw"));
        auto start = Clock::now();
        while (!logged_in_ && !closed_ && MsSince(start) < kLoginLimitMs) Receive(100);
        if (logged_in_) thread_ = std::thread([this] { Run(); });
    }
    ~Pinger() {
        // The thread must have ended before its descriptor is closed.
        Stop();
        if (fd_ >= 0) close(fd_);
    }
    bool LoggedIn() const { return logged_in_; }

    // Measures from now on.
    void Start() {
        // Attacks with a preparation phase call this again to drop the pings measured so far. A
        // ping already under way is kept and counts with its full time once answered.
        std::lock_guard lock(mutex_);
        times_.clear();
        slowest_ = 0;
        bytes_ahead_of_slowest_ = 0;
        measuring_ = true;
    }
    void Report() {
        // Joining the thread first lets the rest read the results without the lock. It also ends
        // the pinging for good, as nothing clears stopping_ again.
        Stop();
        std::vector<double> t = times_;
        // Without this a server that stopped answering would look fast, because its worst ping
        // would be absent from the list.
        if (waiting_ && measuring_) t.push_back(MsSince(sent_));  // still unanswered
        std::sort(t.begin(), t.end());
        if (t.empty()) {
            std::printf("honest round trip: no answer at all%s\n", closed_ ? " (cut off)" : "");
            return;
        }
        std::printf(
            "honest round trip ms: median %.2f, slowest %.2f (%zu pings)%s; %.0f KiB came ahead of the slowest\n",
            t[t.size() / 2], t.back(), t.size(), closed_ ? ", cut off by the server" : "",
            static_cast<double>(bytes_ahead_of_slowest_) / 1024);
    }

private:
    static constexpr double kGapMs = 20;
    static constexpr double kLoginLimitMs = 60000;

    void Stop() {
        stopping_ = true;
        // Run looks at the flag between two calls of Receive, whose poll waits at most 50 ms, so
        // the join is short.
        if (thread_.joinable()) thread_.join();
    }
    void SendRecord(const Record& r) {
        std::string bytes;
        server::AppendRecord(r, bytes);
        // There is no buffer for a remainder, so a send that takes less than the whole record
        // counts as being cut off.
        if (send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) closed_ = true;
    }
    void Run() {
        while (!stopping_ && !closed_) {
            // One ping at a time: the next is due 20 ms after the last answer, so a slow server
            // gets fewer pings, not a queue of them. answered_ starts at the epoch, which makes
            // the first due at once.
            if (!waiting_ && MsSince(answered_) >= kGapMs) {
                SendRecord(server::TextRecord(Kind::kChat, "pinger", "pinger", "ping"));
                sent_ = Clock::now();
                received_at_send_ = received_;
                waiting_ = true;
            }
            // Incoming bytes end the wait early, and the loop then tests the gap again.
            Receive(waiting_ ? 50 : static_cast<int>(kGapMs));
        }
    }
    // Waits up to `timeout_ms` for bytes and handles every whole record.
    void Receive(int timeout_ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return;
        char buf[65536];
        // A single recv per poll is enough: what does not fit in the buffer makes the next poll
        // return at once.
        ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            closed_ = true;
            return;
        }
        if (n > 0) {
            stream_.Append(buf, static_cast<size_t>(n));
            received_ += static_cast<size_t>(n);
        }
        Record r;
        while (stream_.Next(r)) {
            if (r.Is(Kind::kLogin)) logged_in_ = true;
            // The addressee tells the ping's answer from the public lines that an attack may pour
            // in between.
            if (r.Is(Kind::kChat) && r.to == "pinger" && waiting_) {
                std::lock_guard lock(mutex_);
                if (measuring_) {
                    times_.push_back(MsSince(sent_));
                    if (times_.back() >= slowest_) {
                        slowest_ = times_.back();
                        // received_ already includes the whole last recv, so the answer's own
                        // bytes and anything read along with it are part of the figure.
                        bytes_ahead_of_slowest_ = received_ - received_at_send_;
                    }
                }
                waiting_ = false;
                answered_ = Clock::now();
            }
        }
    }

    int fd_ = -1;
    std::thread thread_;
    // Both flags can change while the other thread is looking at them, hence atomic.
    std::atomic<bool> stopping_{false}, closed_{false};
    bool logged_in_ = false, waiting_ = false;
    RecordStream stream_;
    std::mutex mutex_;  // times_ and measuring_: Start comes from the attack's thread
    bool measuring_ = false;
    Clock::time_point sent_{}, answered_{};
    std::vector<double> times_;
    // What arrived between a ping and its answer: bytes queued ahead of it.
    size_t received_ = 0, received_at_send_ = 0, bytes_ahead_of_slowest_ = 0;
    double slowest_ = 0;
};

// The loop's rounds that fell between `from` and `to`, as the timed server
// printed them when it stopped: the longest, and how much of it the loop
// spent on the processor; the rest it waited, taken off the processor
// (preempted) or for the kernel (blocked).
void ReportRounds(serverload::SpawnedServer& server, Clock::time_point from, Clock::time_point to) {
    // Raw steady clock nanoseconds, to compare with the start times the server prints. This needs
    // both processes to count from the same origin, as on one machine whose steady clock is
    // shared.
    auto ns = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    long long first = ns(from), last = ns(to);
    bool timed = false, listing = std::getenv("QV_LIST_ROUNDS") != nullptr;
    struct Round {
        double ms = 0, busy_ms = 0;
        long long preempted = 0, blocked = 0;
    } longest, busiest;
    int over_1 = 0, over_10 = 0;
    for (const std::string& line : server.LastWords()) {
        long long start = 0, worked = 0, busy = 0;
        Round r;
        // The heading "rounds N" shows that the server has a round clock. It does not pass for a
        // round below, since the s stands where a number is expected, and a "round" line does not
        // match here.
        if (std::sscanf(line.c_str(), "rounds %lld", &start) == 1) timed = true;
        if (std::sscanf(line.c_str(), "round %lld %lld %lld %lld %lld", &start, &worked, &busy, &r.preempted,
                        &r.blocked) != 5 ||
            start < first || start > last) {
            continue;
        }
        // The server prints nanoseconds: 2500000 becomes 2.5 ms.
        r.ms = static_cast<double>(worked) / 1e6;
        r.busy_ms = static_cast<double>(busy) / 1e6;
        // Kept apart, because a round can be long through waiting while another does more work on
        // the processor.
        if (r.ms > longest.ms) longest = r;
        if (r.busy_ms > busiest.busy_ms) busiest = r;
        // The two counts overlap: a round of 20 ms is in both, one of exactly 10 ms only in the
        // first.
        over_1 += r.ms >= 1;
        over_10 += r.ms > 10;
        if (listing) {
            std::printf("  round at %.1f ms: %.2f ms, busy %.2f, preempted %lld, blocked %lld\n",
                        static_cast<double>(start - first) / 1e6, r.ms, r.busy_ms, r.preempted, r.blocked);
        }
    }
    // Without the heading, the zeros gathered here would read as a very fast loop.
    if (!timed) {
        std::printf("server loop: not measured (the server has no round clock)\n");
        return;
    }
    std::printf(
        "server loop ms: longest round %.2f (busy %.2f, preempted %lld, blocked %lld); busiest round %.2f busy; "
        "rounds of 1 ms or more %d, over 10 ms %d\n",
        longest.ms, longest.busy_ms, longest.preempted, longest.blocked, busiest.busy_ms, over_1, over_10);
}

struct Options {
    std::string attack;
    int accounts = 0;
    int seconds = 10;
    std::string server = QV_SERVER_PROGRAM;
};

void SeedAccounts(const std::filesystem::path& dir, int count) {
    if (count <= 0) return;
    // One hash of the lowest cost serves all the seeded accounts, so that a large N does not mean
    // N hashings.
    std::string hash = *server::HashPassword("seed", server::HashCost::kMinimal);
    std::ofstream out(dir / "accounts", std::ios::binary);
    out << "quorvel-server accounts 1\n";
    // A fixed seed gives the same accounts file on each run, which keeps runs comparable.
    std::mt19937 random(1301);
    for (int i = 0; i < count; ++i) {
        int wins = static_cast<int>(random() % 20), losses = static_cast<int>(random() % 20);
        // The third column is twice the wins less the losses: 12 wins and 5 losses give 14, and
        // more losses than wins give a negative number.
        out << 'u' << i << '\t' << hash << '\t' << 2 * (wins - losses) << '\t' << wins << '\t' << losses << "\t0\n";
    }
}

// Takes the values by copy, so that sorting leaves the caller's order alone.
void PrintPercentiles(const char* what, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    if (t.empty()) {
        std::printf("%s: none\n", what);
        return;
    }
    std::printf("%s ms: median %.2f, slowest %.2f (%zu)\n", what, t[t.size() / 2], t.back(), t.size());
}

// A registration from another host once the attack is on: how long it waits.
void Newcomer(Clients& clients, double limit_ms) {
    Conn& c = clients.Login(kNewcomer, "newcomer");
    clients.PumpUntil([&] { return c.logged_in || c.refused || c.closed; }, limit_ms);
    if (c.logged_in) {
        std::printf("newcomer from another host: logged in after %.0f ms\n", c.login_ms);
    } else {
        std::printf("newcomer from another host: %s after %.0f ms\n", c.closed ? "closed" : "no answer",
                    MsSince(c.login_sent));
    }
}

// Every host holds as many places as it is let, the ones the server closes
// opened again each second; meanwhile a newcomer from elsewhere registers
// every 10 s, and each waits up to 10 s for its answer.
void HoldPlaces(Clients& clients, const std::vector<std::string>& hosts, const std::string& newcomer,
                double window_ms) {
    // With the 63 hosts that Run passes, this makes 1008 places.
    constexpr int kPerHost = 16;
    constexpr double kReopenMs = 1000, kNewcomerEveryMs = 10000;
    struct Place {
        std::string host;
        Conn* conn;
    };
    std::vector<Place> places;
    for (const std::string& h : hosts) {
        for (int k = 0; k < kPerHost; ++k) places.push_back({h, &clients.Open(h)});
        clients.Pump(0);
    }
    // A second for the server to close the connections it does not take, before they are counted.
    clients.PumpUntil([] { return false; }, 1000);
    int held = 0, reopened = 0;
    for (const Place& p : places) held += !p.conn->closed;
    std::printf("places held by the attack after 1 s: %d of %zu\n", held, places.size());
    auto started = Clock::now(), reopened_at = started;
    int attempts = 0, answered = 0;
    std::vector<double> waits;
    while (MsSince(started) < window_ms) {
        // Each attempt has a name of its own, so each is a new registration. The printed number is
        // one higher than the number in the name, as the counter has moved on by then.
        Conn& c = clients.Login(newcomer, "newcomer" + std::to_string(attempts++));
        auto attempt = Clock::now();
        clients.PumpUntil([&] { return c.logged_in || c.refused || c.closed; }, kNewcomerEveryMs,
                          [&] {
                              // Called after every pump round, so reopening is held to once a
                              // second here. The time is kept across newcomers and does not start
                              // anew with each.
                              if (MsSince(reopened_at) < kReopenMs) return;
                              reopened_at = Clock::now();
                              for (Place& p : places) {
                                  if (!p.conn->closed) continue;
                                  // The place moves on to its new connection; the closed one stays
                                  // with Clients, so the final count looks only at the latest of
                                  // each place.
                                  p.conn = &clients.Open(p.host);
                                  ++reopened;
                              }
                          });
        // A refusal is an answer as well: the server got round to this newcomer.
        bool answer = c.logged_in || c.refused;
        answered += answer;
        std::printf("  newcomer %d: %s after %.0f ms\n", attempts,
                    c.logged_in ? "logged in" : (c.refused ? "refused" : (c.closed ? "closed" : "no answer")),
                    answer ? c.login_ms : MsSince(attempt));
        if (answer) waits.push_back(c.login_ms);
        // Fills up the ten seconds so that newcomers start evenly: an answer after 300 ms leaves
        // 9700. After a timeout nothing is left and the call returns at once.
        clients.PumpUntil([] { return false; }, kNewcomerEveryMs - MsSince(attempt));
    }
    held = 0;
    for (const Place& p : places) held += !p.conn->closed;
    std::printf("newcomers answered: %d of %d; attack connections reopened %d, held at the end %d\n", answered,
                attempts, reopened, held);
    PrintPercentiles("newcomer's wait", waits);
}

// Asks over an open, logged-in connection. Gives -1 when no page comes within 10 s or the page has
// no account figure.
int CountAccounts(Clients& clients, Conn& asker) {
    // An older page still in the list would be taken for the answer.
    asker.info.clear();
    asker.Queue(server::TextRecord(Kind::kServerInfo, asker.name, "", "STATISTIC"));
    clients.PumpUntil([&] { return !asker.info.empty() || asker.closed; }, 10000);
    if (asker.info.empty()) return -1;
    std::smatch m;
    std::string page = server::PayloadText(asker.info.back());
    return std::regex_search(page, m, std::regex("Accounts:([0-9]+)")) ? std::stoi(m[1]) : -1;
}

// Addresses of one /64 guess the password of one account five times each,
// the last guess the right one, 8 addresses at a time (the server takes
// 16 from one host, and sees a hang-up a little later); then the account's owner logs in from the
// host it had logged in from before the attack.
void Guesses(Clients& clients, double window_ms, const std::filesystem::path& data_dir) {
    constexpr int kAddresses = 200, kGuesses = 5, kAtOnce = 8;
    const std::string owner_host = Ipv6Host(9, 1, 1);
    // Creates the account with its true password from the owner's host before the guessing starts,
    // then hangs up.
    Conn& owner = clients.Login(owner_host, "victim", "right");
    clients.PumpUntil([&] { return owner.logged_in || owner.closed || owner.refused; }, 10000);
    clients.Reset(owner);
    struct Guesser {
        Conn* conn = nullptr;
        int sent = 0, answered = 0;
        bool done = false;
    };
    std::vector<Guesser> guessers(kAddresses);
    int started = 0, answered = 0, active = 0;
    auto start = Clock::now();
    auto all_done = [&] {
        // Before the last address has started, the remaining guessers are not done either; both
        // conditions must hold, or the window ends the attack first.
        return started == kAddresses && std::all_of(guessers.begin(), guessers.end(), [](auto& g) { return g.done; });
    };
    clients.PumpUntil(all_done, window_ms, [&] {
        for (Guesser& g : guessers) {
            if (!g.conn || g.done) continue;
            Conn& c = *g.conn;
            // Taking the flag down counts each refusal once. The passwords of one address are
            // guess0, guess2, guess3, guess4 and then, as the fifth, right.
            if (c.refused) {
                c.refused = false;
                ++g.answered;
                ++answered;
                if (g.answered < kGuesses && !c.closed) {
                    ++g.sent;
                    clients.LoginAgain(c, g.sent == kGuesses ? "right" : "guess" + std::to_string(g.sent));
                    continue;
                }
            }
            // An address is finished when it was let in, was cut off or has had its five answers.
            // Being let in is not a refusal and so has not been counted yet, which the next two
            // lines make up for.
            if (c.logged_in || c.closed || g.answered == kGuesses) {
                answered += c.logged_in;
                g.answered += c.logged_in;
                g.done = true;
                --active;
                // Hanging up frees the place for the next address.
                if (!c.closed) clients.Reset(c);
            }
        }
        // Tops the active ones up to eight. Entry 0 of the list gets host number 1, since
        // `started` is raised after it has served as the index.
        while (active < kAtOnce && started < kAddresses) {
            Guesser& g = guessers[started];
            g.conn = &clients.Login(Ipv6Host(1, 1, ++started), "victim", "guess0");
            g.sent = 1;
            ++active;
        }
    });
    double seconds = MsSince(start) / 1000;
    int sent = 0, with_answers = 0, right = 0;
    for (const Guesser& g : guessers) {
        sent += g.sent;
        with_answers += g.answered > 0;
        // Addresses the window left no time for have no connection.
        right += g.conn && g.conn->logged_in;
    }
    std::printf(
        "guesses from %d addresses of one /64 (%d started): sent %d, answered %d in %.1f s (%.1f a second); "
        "addresses answered %d; the right guess let in %d\n",
        kAddresses, started, sent, answered, seconds, answered / seconds, with_answers, right);
    Conn& back = clients.Login(owner_host, "victim", "right");
    clients.PumpUntil([&] { return back.logged_in || back.closed || back.refused; }, 60000);
    std::printf("the owner from its own host: %s after %.0f ms\n",
                back.logged_in ? "logged in" : (back.refused ? "refused" : "closed or no answer"),
                back.logged_in || back.refused ? back.login_ms : MsSince(back.login_sent));
    // Refusals without a check (the account's pause, too much work waiting)
    // answer a guess too; the server's log tells how many it checked.
    std::ifstream log(data_dir / "server.log");
    int checked = 0;
    // The space at the end of the prefix keeps longer names, such as victim2, out of the count.
    for (std::string line; std::getline(log, line);) checked += line.starts_with("wrong password for victim ");
    std::printf("wrong guesses the server checked: %d\n", checked);
}

bool RunsOnIpv6(const std::string& attack) { return attack == "hosts6" || attack == "guesses"; }

// The frame around all attacks: seeds the folder, starts the server, logs the honest player in,
// plays one attack and reports. Accounts are written before the server starts so that it finds
// them, and the pinger comes in before the attack can take the places. Returns 1 when the
// preparation fails, 2 for an unknown attack, and otherwise 0 whatever the attack achieved.
int Run(const Options& o) {
    // mkdtemp writes the final name into this array, so it must be writable.
    char data_dir[] = "/tmp/qvserverattack.XXXXXX";
    if (!mkdtemp(data_dir)) return 1;
    SeedAccounts(data_dir, o.accounts);
    auto server =
        std::make_unique<serverload::SpawnedServer>(o.server, data_dir, RunsOnIpv6(o.attack) ? "::" : "127.0.0.1");
    if (server->Port() == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    // Held by pointer so that the fulldisk attack can end them in order and start new ones.
    auto clients = std::make_unique<Clients>(server->Port());
    auto pinger = std::make_unique<Pinger>(server->Port());
    if (!pinger->LoggedIn()) {
        std::fprintf(stderr, "the honest player could not log in\n");
        return 1;
    }
    const double window_ms = o.seconds * 1000.0;
    // The processor time and the start belong together with the pinger's Start. Attacks that first
    // log players in set all three again, so that the logins stay out of the figures.
    double cpu_before = server->CpuSeconds();
    auto started = Clock::now();
    pinger->Start();

    if (o.attack == "slots") {
        // One host opens every place; each place sends a harmless record.
        std::vector<Conn*> squat;
        for (int i = 0; i < 1000; ++i) {
            squat.push_back(&clients->Open(kAttacker));
            squat.back()->Queue(server::PlainRecord(Kind::kWaitOffers, "", ""));
            // Sends what is queued and notices closed connections without waiting, so the
            // connections open as fast as the loop runs.
            clients->Pump(0);
        }
        clients->PumpUntil([] { return false; }, 2000);
        int open = 0;
        for (Conn* c : squat) open += !c->closed;
        std::printf("attacker's connections still open: %d of 1000\n", open);
        Newcomer(*clients, window_ms);
    } else if (o.attack == "hosts" || o.attack == "hosts6") {
        // 63 hosts of one network (IPv4 127.10.0.0/24; IPv6 63 /64s of one
        // /56) hold every place; the newcomer is of another network.
        std::vector<std::string> hosts;
        // i runs to 62, so the second IPv6 number goes from 0xff01 to 0xff3f and keeps its high
        // byte, which holds the hosts in one /56.
        for (int i = 0; i < 63; ++i) hosts.push_back(o.attack == "hosts" ? HostIn(0, i) : Ipv6Host(1, 0xff01 + i, 1));
        HoldPlaces(*clients, hosts, o.attack == "hosts" ? kNewcomer : Ipv6Host(2, 1, 1), window_ms);
    } else if (o.attack == "storm") {
        // 998 hosts register at once, then a newcomer.
        std::vector<Conn*> storm;
        for (int i = 0; i < 998; ++i) {
            // Spreads the clients over four groups of up to 250 hosts: i = 997 gives group 3, host
            // 247.
            storm.push_back(&clients->Login(HostIn(i / 250, i % 250), "storm" + std::to_string(i)));
            clients->Pump(0);
        }
        clients->PumpUntil([] { return false; }, 1000);
        // The newcomer may wait two minutes here, whatever --seconds says, as it comes behind the
        // whole storm.
        Newcomer(*clients, 120000);
        int accepted = 0, refused = 0;
        for (Conn* c : storm) {
            accepted += c->logged_in;
            refused += c->refused;
        }
        std::printf("storm registrations by then: accepted %d, refused %d of 998\n", accepted, refused);
    } else if (o.attack == "guesses") {
        Guesses(*clients, window_ms, data_dir);
    } else if (o.attack == "logins") {
        // One host registers 998 names at once.
        std::vector<Conn*> storm;
        for (int i = 0; i < 998; ++i) {
            // The same load as the storm, but from a single address.
            storm.push_back(&clients->Login(kAttacker, "storm" + std::to_string(i)));
            clients->Pump(0);
        }
        clients->PumpUntil([] { return false; }, 1000);
        Newcomer(*clients, 120000);
        int accepted = 0;
        for (Conn* c : storm) accepted += c->logged_in;
        std::printf("storm registrations accepted by then: %d of 998\n", accepted);
    } else if (o.attack == "fanout") {
        // Thirty players spend their allowance of public lines at once;
        // everybody else reads all the time.
        constexpr int kSenders = 30, kReaders = 200, kLines = 10;
        std::vector<Conn*> senders, readers;
        for (int i = 0; i < kSenders; ++i) senders.push_back(&clients->Login(Host(i), "s" + std::to_string(i)));
        // Readers start at host 100, past the thirty senders, so no two players share an address.
        for (int i = 0; i < kReaders; ++i) readers.push_back(&clients->Login(Host(100 + i), "r" + std::to_string(i)));
        std::vector<Conn*> everybody = senders;
        everybody.insert(everybody.end(), readers.begin(), readers.end());
        clients->LogInAll(everybody, 120000);
        pinger->Start();
        started = Clock::now();
        cpu_before = server->CpuSeconds();
        // Thirty senders with ten lines each make 300 lines, or 1.2 MB of text for one reader and
        // 240 MB for the 200 readers together.
        std::string line(4000, 'x');
        for (Conn* s : senders) {
            for (int k = 0; k < kLines; ++k) s->Queue(server::TextRecord(Kind::kChat, s->name, "", line));
        }
        auto done = [&] {
            for (Conn* r : readers) {
                // A reader that was cut off is not waited for, or the attack would run to the end
                // of the window each time.
                if (!r->closed && r->public_lines < kSenders * kLines) return false;
            }
            return true;
        };
        clients->PumpUntil(done, window_ms);
        int cut = 0, complete = 0;
        for (auto* group : {&senders, &readers}) {
            for (Conn* c : *group) {
                cut += c->closed;
                // Senders count here as well, though the wait above looked only at the readers.
                complete += c->public_lines >= kSenders * kLines;
            }
        }
        std::printf("players cut off: %d of %d; with every line: %d\n", cut, kSenders + kReaders, complete);
    } else if (o.attack == "registrations" || o.attack == "top20") {
        // Registrations from many hosts (20 a second), or TOP20 requests
        // from ten players (40 a second each), for the window.
        bool top = o.attack == "top20";
        std::vector<Conn*> askers;
        if (top) {
            for (int i = 0; i < 10; ++i) askers.push_back(&clients->Login(Host(i), "asker" + std::to_string(i)));
            clients->LogInAll(askers, 60000);
            pinger->Start();
            started = Clock::now();
            cpu_before = server->CpuSeconds();
        }
        std::vector<Conn*> registering;
        std::vector<double> page_ms;
        std::vector<Clock::time_point> asked(askers.size());
        std::vector<bool> waiting(askers.size(), false);
        int next = 0;
        auto phase = Clock::now();
        clients->PumpUntil(
            [] { return false; }, window_ms,
            [&] {
                double elapsed = MsSince(phase);
                if (!top) {
                    // Paced by the time passed, not by the calls: registration n is due at n times
                    // 50 ms. At 120 ms numbers 0, 1 and 2 are out, and after a stall the loop
                    // catches up.
                    while (next < elapsed / 50) {
                        // The hosts repeat after 2000 registrations, which is 100 s at this pace;
                        // the names do not.
                        registering.push_back(&clients->Login(Host(next % 2000), "new" + std::to_string(next)));
                        ++next;
                    }
                    return;
                }
                for (size_t i = 0; i < askers.size(); ++i) {
                    Conn& c = *askers[i];
                    if (waiting[i] && !c.info.empty()) {
                        page_ms.push_back(MsSince(asked[i]));
                        c.info.clear();
                        waiting[i] = false;
                    }
                    // One request at a time for each player, and at least 25 ms between two, so 40
                    // a second is the ceiling. Slow answers lower the rate and do not pile up
                    // requests.
                    if (!waiting[i] && MsSince(asked[i]) >= 25) {
                        c.Queue(server::TextRecord(Kind::kServerInfo, c.name, "", "TOP20"));
                        asked[i] = Clock::now();
                        waiting[i] = true;
                    }
                }
            });
        if (top) {
            PrintPercentiles("TOP20 answer", page_ms);
        } else {
            std::vector<double> login_ms;
            for (Conn* c : registering) {
                // Registrations refused or still waiting at the end leave no time in the list.
                if (c->logged_in) login_ms.push_back(c->login_ms);
            }
            PrintPercentiles("registration answer (hash included)", login_ms);
        }
    } else if (o.attack == "fulldisk") {
        // Files may not grow past 64 KiB from now on: the disk is full.
        server->LimitFileSize(64 * 1024);
        std::vector<Conn*> regs;
        // Ten names to a host, so 900 names come from 90 hosts.
        for (int i = 0; i < 900; ++i) regs.push_back(&clients->Login(Host(i / 10), "full" + std::to_string(i)));
        clients->PumpUntil(
            [&] {
                return std::all_of(regs.begin(), regs.end(),
                                   [](Conn* c) { return c->logged_in || c->refused || c->closed; });
            },
            600000);
        int acknowledged = 0, refused = 0;
        for (Conn* c : regs) {
            acknowledged += c->logged_in;
            refused += c->refused;
        }
        // Reports here and not at the end of Run, because this server is about to be stopped and
        // the next one took no part in the attack.
        pinger->Report();
        auto [rss, peak] = server->ResidentKb();
        std::printf("server memory: peak %ld KiB\n", peak);
        ReportRounds(*server, started, Clock::now());
        clients.reset();
        pinger.reset();
        server.reset();
        // The disk has room again; a restart shows what was kept.
        server = std::make_unique<serverload::SpawnedServer>(o.server, data_dir);
        clients = std::make_unique<Clients>(server->Port());
        // The honest player's name and password again, to have a logged-in connection that can ask
        // for the statistics.
        Conn& back = clients->Login(kPinger, "pinger");
        clients->PumpUntil([&] { return back.logged_in || back.closed || back.refused; }, 60000);
        // Accounts seeded with --accounts are in this number too. When no figure could be read it
        // comes out as -2.
        int present = CountAccounts(*clients, back) - 1;  // the pinger's own
        std::printf("registrations acknowledged %d, refused %d; accounts present after a restart %d\n", acknowledged,
                    refused, present);
        server.reset();
        std::filesystem::remove_all(data_dir);
        return 0;
    } else if (o.attack == "news") {
        // 160 players from ten hosts that never read ask for a 16 KiB news
        // page 50 times a second each; an honest player asks for the
        // statistics page every 250 ms.
        constexpr int kFlooders = 160, kHosts = 10, kEveryMs = 20, kHonestEveryMs = 250;
        // Grows by lines of 100 bytes until it passes 16384, which takes 164 lines or 16400 bytes.
        std::string news;
        while (news.size() < 16 * 1024) news += std::string(99, 'n') + '\n';
        // The temporary stream is closed at the end of the statement, so the page is complete on
        // disk before anyone asks for it.
        std::ofstream(std::filesystem::path(data_dir) / "news.txt", std::ios::binary) << news;
        std::vector<Conn*> flooders;
        // The 160 players fall on ten hosts, 16 on each.
        for (int i = 0; i < kFlooders; ++i)
            flooders.push_back(&clients->Login(Host(i % kHosts), "news" + std::to_string(i)));
        Conn& honest = clients->Login(kNewcomer, "honest");
        std::vector<Conn*> everybody = flooders;
        everybody.push_back(&honest);
        clients->LogInAll(everybody, 120000);
        // Only now, because the answer to the login had to be read.
        for (Conn* c : flooders) c->reading = false;
        // Keeps the memory used for the logins out of the reported peak.
        server->ResetPeakMemory();
        pinger->Start();
        started = Clock::now();
        cpu_before = server->CpuSeconds();
        std::vector<double> page_ms;
        Clock::time_point asked{}, flooded{};
        bool waiting = false;
        clients->PumpUntil([] { return false; }, window_ms,
                           [&] {
                               // Each pass queues one request for every flooder still open: 160
                               // players 50 times a second ask for 8000 pages, about 131 MB, each
                               // second.
                               if (MsSince(flooded) >= kEveryMs) {
                                   flooded = Clock::now();
                                   for (Conn* c : flooders) {
                                       if (!c->closed)
                                           c->Queue(server::TextRecord(Kind::kServerInfo, c->name, "", "NEWS"));
                                   }
                               }
                               if (waiting && !honest.info.empty()) {
                                   page_ms.push_back(MsSince(asked));
                                   honest.info.clear();
                                   waiting = false;
                               }
                               // The honest player waits for its page before it asks again, so a
                               // missing answer shows as one long time.
                               if (!waiting && MsSince(asked) >= kHonestEveryMs) {
                                   honest.Queue(server::TextRecord(Kind::kServerInfo, honest.name, "", "STATISTIC"));
                                   asked = Clock::now();
                                   waiting = true;
                               }
                           });
        if (waiting) page_ms.push_back(MsSince(asked));  // still unanswered
        int closed = 0;
        for (Conn* c : flooders) closed += c->closed;
        std::printf("flooders closed by the server: %d of %d\n", closed, kFlooders);
        PrintPercentiles("honest STATISTIC answer", page_ms);
    } else if (o.attack == "resets") {
        // Registrations that hang up with a reset while their password is hashed.
        std::vector<Conn*> storm;
        for (int i = 0; i < 100; ++i) storm.push_back(&clients->Login(kAttacker, "reset" + std::to_string(i)));
        // Gives the requests time to be sent and taken up before the connections are reset.
        clients->PumpUntil([] { return false; }, 300);
        pinger->Start();
        started = Clock::now();
        cpu_before = server->CpuSeconds();
        for (Conn* c : storm) clients->Reset(*c);
        clients->PumpUntil([] { return false; }, window_ms);
    } else {
        std::fprintf(stderr, "unknown attack %s\n", o.attack.c_str());
        return 2;
    }
    // Taken before the report, which waits for the ping thread; rounds that begin later are not
    // part of the attack.
    auto ended = Clock::now();
    double elapsed_s = MsSince(started) / 1000;
    pinger->Report();
    auto [rss, peak] = server->ResidentKb();
    // Seconds of processor time over seconds passed, so several busy threads can exceed 100: 15 s
    // used in 10 s print as 150.
    std::printf("server: processor %.0f %% over %.1f s; memory resident %ld KiB, peak %ld KiB\n",
                100 * (server->CpuSeconds() - cpu_before) / elapsed_s, elapsed_s, rss, peak);
    ReportRounds(*server, started, ended);
    // The clients go first, then the server, and the folder last, when no server is left to write
    // into it.
    clients.reset();
    server.reset();
    std::filesystem::remove_all(data_dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!serverload::ReadOptions(argc, argv,
                                 {{"--attack", &o.attack},
                                  {"--accounts", &o.accounts},
                                  {"--seconds", &o.seconds},
                                  {"--server", &o.server}})) {
        return 2;
    }
    // A write to a connection the other side has closed would otherwise end the whole program; the
    // sends above ask for no signal themselves, and this covers other writes.
    signal(SIGPIPE, SIG_IGN);
    std::string why;
    // Entered before Run, because a socket belongs to the network it was made in and the server
    // must start in the same one.
    if (RunsOnIpv6(o.attack) && !serverload::EnterPrivateNetwork(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return Run(o);
}
