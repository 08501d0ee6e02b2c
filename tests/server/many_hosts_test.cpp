// Many hosts at once: who gets a place when they have all been taken, how
// many one network may hold, how soon a silent connection goes, and how
// failed logins are counted, by host, by network and by account. Each
// attack is played from IPv4 loopback addresses and, in a network of the
// test's own, from IPv6 ones.
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "server/connection_places.h"
#include "server/password_queue.h"
#include "server/peer_address.h"
#include "server_fixture.h"
#include "tools/serverload/loopback_connection.h"
#include "tools/serverload/private_network.h"

namespace servertest {
namespace {

using serverload::Ipv6Host;

// --- address prefixes and places ---

TEST(PeerPrefixesTest, HostsAndNetworksOfBothFamilies) {
    struct Case {
        const char* address;
        const char* host;
        const char* network;
    } cases[] = {
        {"192.0.2.77", "192.0.2.77", "192.0.2.0/24"},
        {"::ffff:192.0.2.77", "192.0.2.77", "192.0.2.0/24"},  // IPv4 through an IPv6 socket
        {"2001:db8:1:ff3f:abcd::9", "2001:db8:1:ff3f::/64", "2001:db8:1::/48"},
        {"2001:db8:1:ff01::1", "2001:db8:1:ff01::/64", "2001:db8:1::/48"},  // the same /56, the same network
        {"2001:db8:2::1", "2001:db8:2::/64", "2001:db8:2::/48"},
    };
    for (const Case& c : cases) {
        sockaddr_storage addr;
        serverload::SocketAddress(c.address, 0, addr);
        server::PeerPrefixes p = server::PeerPrefixesOf(addr);
        EXPECT_EQ(p.host, c.host) << c.address;
        EXPECT_EQ(p.network, c.network) << c.address;
    }
}

TEST(ConnectionPlacesTest, TheBusiestNetworksOldestIdleConnectionGivesWay) {
    using Verdict = server::ConnectionPlaces::Verdict;
    server::ConnectionPlaces places({6, 3, 4});
    const server::PeerPrefixes a1{"a1", "A"}, a2{"a2", "A"}, b{"b", "B"};
    // Network A holds four places (three of them host a1's), B two.
    for (auto [id, from] : {std::pair{1, b}, {2, a1}, {3, a2}, {4, a1}, {5, a1}, {6, b}}) places.Take(id, from);
    struct Case {
        std::set<server::ConnectionPlaces::Id> idle;  // the others have logged in
        std::optional<server::ConnectionPlaces::Id> gives_way;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6}, 2},
        {{1, 3, 6}, 3},  // a2 is of the busier network
        {{6, 1}, 1},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto admission = places.Admit({"n", "N"}, [&](auto id) { return c.idle.contains(id); });
        EXPECT_EQ(admission.verdict, c.gives_way ? Verdict::kTaken : Verdict::kNoPlace);
        EXPECT_EQ(admission.gives_way, c.gives_way);
    }
    EXPECT_EQ(places.Admit(a1, [](auto) { return true; }).verdict, Verdict::kHostFull);
    EXPECT_EQ(places.Admit({"a3", "A"}, [](auto) { return true; }).verdict, Verdict::kNetworkFull);
    places.Release(2);
    places.Release(2);  // twice: the connection that gave way closes later
    auto free_place = places.Admit({"n", "N"}, [](auto) { return false; });
    EXPECT_EQ(free_place.verdict, Verdict::kTaken);
    EXPECT_FALSE(free_place.gives_way);
    EXPECT_EQ(places.Admit({"a3", "A"}, [](auto) { return true; }).verdict, Verdict::kTaken);
}

server::PasswordJob JobOf(uint64_t ticket, const std::string& owner, const std::string& network) {
    server::PasswordJob job;
    job.ticket = ticket;
    job.owner = owner;
    job.network = network;
    return job;
}

TEST(PasswordQueueTest, WaitingWorkIsBoundedByOwnerNetworkAndAll) {
    server::PasswordQueue queue({2, 3, 5});
    struct Case {
        const char* owner;
        const char* network;
        bool taken;
        std::optional<uint64_t> displaced;
    } cases[] = {
        {"h1", "n1", true, {}},  {"h1", "n1", true, {}},  {"h1", "n1", false, {}},  // the owner's share
        {"h2", "n1", true, {}},  {"h3", "n1", false, {}},                           // the network's share
        {"h4", "n2", true, {}},  {"h5", "n3", true, {}},                            // all there may be; then
        {"h6", "n3", true, 2},    // a network busier by two: its busiest host's latest gives way
        {"h7", "n2", false, {}},  // none is busier than n2 by two
        {"h8", "n4", true, 1},   {"h9", "n5", true, 7},   {"h10", "n6", false, {}},  // every network has one waiting
    };
    uint64_t ticket = 0;
    for (const Case& c : cases) {
        ++ticket;
        auto pushed = queue.Push(JobOf(ticket, c.owner, c.network));
        EXPECT_EQ(pushed.taken, c.taken) << "job " << ticket;
        EXPECT_EQ(pushed.displaced ? std::optional(pushed.displaced->ticket) : std::nullopt, c.displaced)
            << "job " << ticket;
    }
    queue.Cancel(6);  // h4's: its client has gone
    EXPECT_TRUE(queue.Push(JobOf(++ticket, "h10", "n6")).taken);
    std::vector<uint64_t> left;
    while (auto job = queue.Pop()) left.push_back(job->ticket);
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<uint64_t>{4, 8, 10, 11, 13}));
}

TEST(PasswordQueueTest, NetworksTakeTurnsThenTheirHosts) {
    server::PasswordQueue queue({10, 10, 20});
    // Network A's two hosts push two jobs each before network B's one.
    for (auto [ticket, owner] : {std::pair{1, "a1"}, {2, "a1"}, {3, "a2"}, {4, "a2"}}) {
        ASSERT_TRUE(queue.Push(JobOf(ticket, owner, "A")).taken);
    }
    ASSERT_TRUE(queue.Push(JobOf(5, "b1", "B")).taken);
    std::vector<uint64_t> order;
    while (auto job = queue.Pop()) order.push_back(job->ticket);
    EXPECT_EQ(order, (std::vector<uint64_t>{1, 5, 3, 2, 4}));
    EXPECT_TRUE(queue.Empty());
}

// --- hosts on the wire ---

enum class Family { kIpv4, kIpv6 };

// Addresses for each side of an attack: the attacking hosts share one
// network (an IPv4 /24; 63 IPv6 /64s of one /56), everybody else is of
// networks of their own.
struct Addresses {
    Family family;
    std::string Attacker(int i) const {
        return family == Family::kIpv4 ? "127.10.0." + std::to_string(i + 1) : Ipv6Host(1, 0xff01 + i, 1);
    }
    // Addresses of one attacking host (the same IPv6 /64).
    std::string AttackerAddress(int i) const {
        return family == Family::kIpv4 ? Attacker(i) : Ipv6Host(1, 0xff01, i + 1);
    }
    std::string Newcomer(int i) const {
        return family == Family::kIpv4 ? "127.0.4." + std::to_string(i + 1) : Ipv6Host(2, i + 1, 1);
    }
    std::string Player(int i) const {
        return family == Family::kIpv4 ? "127.0.5." + std::to_string(i + 1) : Ipv6Host(3, i + 1, 1);
    }
};

const char* FamilyText(Family family) { return family == Family::kIpv4 ? "Ipv4" : "Ipv6"; }
void PrintTo(Family family, std::ostream* out) { *out << FamilyText(family); }
std::string FamilyName(const testing::TestParamInfo<Family>& info) { return FamilyText(info.param); }

class HostsTest : public ServerTest, public testing::WithParamInterface<Family> {
protected:
    void SetUp() override {
        if (GetParam() == Family::kIpv6) {
            std::string why;
            if (!serverload::EnterPrivateNetwork(why)) GTEST_SKIP() << why;
            auto adjust = adjust_;
            adjust_ = [adjust](server::ServerConfig& c) {
                c.address = "::1";
                if (adjust) adjust(c);
            };
        }
        ServerTest::SetUp();
    }
    const Addresses at_{GetParam()};
};

class FullHostsTest : public HostsTest {
protected:
    static constexpr int kPlaces = 36, kPlayers = 4, kAttackers = 2, kPerHost = 16;
    FullHostsTest() {
        adjust_ = [](server::ServerConfig& c) { c.max_connections = kPlaces; };
    }
};

// Hosts of one network hold every place with connections that never log
// in, and open again whatever the server closes: each newcomer from
// elsewhere is still answered, and no player is pushed out.
TEST_P(FullHostsTest, NewcomersAreAnsweredWhenIdleConnectionsHoldEveryPlace) {
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<Player>(Port(), "player" + std::to_string(i), "pw", at_.Player(i)));
        ASSERT_TRUE(players.back()->logged_in) << Describe(players.back()->answer);
    }
    std::vector<std::unique_ptr<RawClient>> squat(kAttackers * kPerHost);
    auto reopen = [&] {
        for (size_t i = 0; i < squat.size(); ++i) {
            if (!squat[i] || squat[i]->ClosedByServer(0)) {
                squat[i] = std::make_unique<RawClient>(Port(), at_.Attacker(static_cast<int>(i) / kPerHost));
            }
        }
    };
    reopen();
    std::vector<std::unique_ptr<Player>> newcomers;
    for (int i = 0; i < 3; ++i) {
        newcomers.push_back(std::make_unique<Player>(Port(), "newcomer" + std::to_string(i), "pw", at_.Newcomer(i)));
        ASSERT_TRUE(newcomers.back()->logged_in) << "newcomer " << i << ": " << Describe(newcomers.back()->answer);
        reopen();
    }
    std::string list = server::PayloadText(*newcomers.back()->answer);
    for (auto* group : {&players, &newcomers}) {
        for (auto& p : *group) EXPECT_NE(list.find(p->name + "("), std::string::npos) << p->name << " pushed out";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FullHostsTest, testing::Values(Family::kIpv4, Family::kIpv6), FamilyName);

class NetworkLimitTest : public HostsTest {
protected:
    static constexpr int kPerHost = 4, kPerNetwork = 10;
    NetworkLimitTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.max_connections_per_host = kPerHost;
            c.max_connections_per_network = kPerNetwork;
        };
    }
};

TEST_P(NetworkLimitTest, ANetworkOfManyHostsHoldsOnlyItsShare) {
    std::vector<std::unique_ptr<Player>> inside;
    for (int i = 0; i < kPerNetwork; ++i) {
        inside.push_back(std::make_unique<Player>(Port(), "in" + std::to_string(i), "pw", at_.Attacker(i / kPerHost)));
        ASSERT_TRUE(inside.back()->logged_in) << i << ": " << Describe(inside.back()->answer);
    }
    // A host of the network that holds fewer than its own share.
    RawClient past(Port(), at_.Attacker(kPerNetwork / kPerHost));
    EXPECT_TRUE(past.ClosedByServer()) << "the network's share is taken";
    Player elsewhere(Port(), "elsewhere", "pw", at_.Newcomer(0));
    EXPECT_TRUE(elsewhere.logged_in) << Describe(elsewhere.answer);
}

INSTANTIATE_TEST_SUITE_P(Families, NetworkLimitTest, testing::Values(Family::kIpv4, Family::kIpv6), FamilyName);

class SilentTest : public ServerTest {
protected:
    SilentTest() {
        adjust_ = [](server::ServerConfig& c) { c.silent_timeout_ms = 200; };
    }
};

TEST_F(SilentTest, AConnectionThatNeverAsksToLogInGoesSoon) {
    // Asks to log in under a new name without a password: it is asked for
    // one, and has the long deadline to give it.
    RawClient asking(Port());
    asking.SendRecord(server::TextRecord(Kind::kLogin, "slow", "", ""));
    auto question = asking.Receive();
    ASSERT_TRUE(question && question->Is(Kind::kPasswordRequired)) << Describe(question);
    RawClient silent(Port());
    EXPECT_TRUE(silent.ClosedByServer());
    // The silent deadline has passed for both; the one that asked stays.
    asking.SendRecord(server::TextRecord(Kind::kLogin, "slow", "", "pw"));
    auto answer = asking.Receive();
    EXPECT_TRUE(answer && answer->Is(Kind::kLogin)) << Describe(answer);
}

// --- failed logins ---

// Guesses at `name` from `address`, one after another until the server
// closes the connection or `guesses` are answered; how many were.
int Guess(uint16_t port, const std::string& address, const std::string& name, int guesses) {
    RawClient c(port, address);
    int answered = 0;
    for (int i = 0; i < guesses; ++i) {
        c.SendRecord(server::TextRecord(Kind::kLogin, name, "", "guess" + std::to_string(i)));
        auto r = c.Receive();
        if (!r) break;
        EXPECT_TRUE(r->Is(Kind::kPasswordRequired)) << Describe(r);
        ++answered;
    }
    return answered;
}

class FailuresTest : public HostsTest {
protected:
    // The IPv4 attack is of one network, the IPv6 one of one host.
    static constexpr int kPerNetwork = 20;
    FailuresTest() {
        adjust_ = [v4 = GetParam() == Family::kIpv4](server::ServerConfig& c) {
            c.lobby.max_failed_logins_per_network = v4 ? kPerNetwork : 1000;
            c.lobby.free_failures_per_account = 1000;  // the account's own slow-down is tested below
        };
    }
};

// Guesses from many addresses of one host (an IPv6 /64), or of one network
// (an IPv4 /24), count together: once the limit is reached, every further
// address of it is shut out.
TEST_P(FailuresTest, FailedLoginsCountByHostAndNetwork) {
    ASSERT_TRUE(Player(Port(), "victim", "right", at_.Player(0)).logged_in);
    const int limit = GetParam() == Family::kIpv4 ? kPerNetwork : server::Lobby::Settings{}.max_failed_logins_per_host;
    int answered = 0, shut_out = 0;
    constexpr int kAddresses = 10, kGuesses = 5;
    for (int i = 0; i < kAddresses; ++i) {
        int n = Guess(Port(), at_.AttackerAddress(i), "victim", kGuesses);
        answered += n;
        shut_out += n == 0;
    }
    EXPECT_EQ(answered, limit);
    EXPECT_GE(shut_out, kAddresses - (limit + kGuesses - 1) / kGuesses);
    // Another network is not held up.
    Player owner(Port(), "victim", "right", at_.Newcomer(0));
    EXPECT_TRUE(owner.logged_in) << Describe(owner.answer);
}

INSTANTIATE_TEST_SUITE_P(Families, FailuresTest, testing::Values(Family::kIpv4, Family::kIpv6), FamilyName);

class AccountPauseTest : public ServerTest {
protected:
    static constexpr int kFree = 5;
    AccountPauseTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.lobby.free_failures_per_account = kFree;
            c.lobby.account_pause_ms = 1000;
        };
    }
    // A host of a network of its own.
    static std::string Stranger(int i) { return "127.20." + std::to_string(i) + ".1"; }
    static constexpr const char* kOwnersHost = "127.0.6.1";
};

// Guesses at one account from many networks, none of them near its own
// limit: after a few the account's password is not checked for a while,
// not even the right one from a stranger; the owner's own host is not held
// up, and the pause passes.
TEST_F(AccountPauseTest, GuessesAtOneAccountFromAnywhereSlowDown) {
    {
        Player owner(Port(), "victim", "right", kOwnersHost);
        ASSERT_TRUE(owner.logged_in);
    }
    for (int i = 0; i < kFree; ++i) EXPECT_EQ(Guess(Port(), Stranger(i), "victim", 1), 1);
    int stranger = kFree;
    Player during(Port(), "victim", "right", Stranger(stranger));
    EXPECT_FALSE(during.logged_in) << "the right password, tried during the pause, was checked";
    // Once the pause has passed a stranger is let in again.
    bool let_in = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !let_in && std::chrono::steady_clock::now() < deadline;) {
        let_in = Player(Port(), "victim", "right", Stranger(++stranger)).logged_in;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(let_in);
}

// Guesses refused unchecked during the pause still count against their
// host: it is shut out at its limit as if each had been checked.
TEST_F(AccountPauseTest, GuessesDuringThePauseCountAgainstTheirHost) {
    ASSERT_TRUE(Player(Port(), "victim", "right", kOwnersHost).logged_in);
    const int limit = server::Lobby::Settings{}.max_failed_logins_per_host;
    int answered = 0;
    for (int i = 0; i < 10; ++i) answered += Guess(Port(), "127.0.8.1", "victim", 5);
    EXPECT_EQ(answered, limit);
}

TEST_F(AccountPauseTest, TheOwnersOwnHostIsNotHeldUp) {
    {
        Player owner(Port(), "victim", "right", kOwnersHost);
        ASSERT_TRUE(owner.logged_in);
    }
    for (int i = 0; i <= kFree; ++i) Guess(Port(), Stranger(i), "victim", 1);
    Player owner(Port(), "victim", "right", kOwnersHost);
    EXPECT_TRUE(owner.logged_in) << Describe(owner.answer);
}

}  // namespace
}  // namespace servertest
