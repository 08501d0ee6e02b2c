// Many connections at once: one host cannot take every place, a burst of
// public lines reaches every reader that reads, password work is shared
// between hosts, and hung-up sockets do not keep the loop busy.
#include <poll.h>

#include <functional>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

// Every address of 127/8 is this machine: tests play several hosts.
const std::string kAttacker = "127.0.0.2";
const std::string kHonest = "127.0.0.3";

std::string HostNumber(int i) { return "127.0.1." + std::to_string(i + 1); }

// --- places ---

class CrowdedServerTest : public ServerTest {
protected:
    static constexpr size_t kPlaces = 24;
    CrowdedServerTest() {
        adjust_ = [](server::ServerConfig& c) { c.max_connections = kPlaces; };
    }
};

enum class Squat { kSilentButChatty, kRegistered };
const char* SquatName(Squat squat) { return squat == Squat::kSilentButChatty ? "SilentButChatty" : "Registered"; }
void PrintTo(Squat squat, std::ostream* out) { *out << SquatName(squat); }

class SquatTest : public CrowdedServerTest, public testing::WithParamInterface<Squat> {};

// One host opens every place the server has; a newcomer from elsewhere is
// still answered.
TEST_P(SquatTest, OneHostCannotTakeEveryPlace) {
    std::vector<std::unique_ptr<RawClient>> squatters;
    for (size_t i = 0; i < kPlaces; ++i) {
        auto c = std::make_unique<RawClient>(Port(), kAttacker);
        if (GetParam() == Squat::kSilentButChatty) {
            c->SendRecord(server::PlainRecord(Kind::kWaitOffers, "", ""));
        } else {
            c->SendRecord(server::TextRecord(Kind::kLogin, "squat" + std::to_string(i), "", "pw"));
            c->Receive(500);
        }
        squatters.push_back(std::move(c));
    }
    Player honest(Port(), "honest", "pw", kHonest);
    EXPECT_TRUE(honest.logged_in) << Describe(honest.answer);
}

INSTANTIATE_TEST_SUITE_P(Attacks, SquatTest, testing::Values(Squat::kSilentButChatty, Squat::kRegistered),
                         [](const testing::TestParamInfo<Squat>& param) {
                             return std::string(SquatName(param.param));
                         });

class LoginDeadlineTest : public ServerTest {
protected:
    LoginDeadlineTest() {
        adjust_ = [](server::ServerConfig& c) { c.login_timeout_ms = 300; };
    }
};

TEST_F(LoginDeadlineTest, HarmlessRecordsDoNotPutTheLoginDeadlineOff) {
    RawClient lingerer(Port());
    bool closed = false;
    // Long past the deadline, a record every 50 ms.
    for (int i = 0; i < 100 && !closed; ++i) {
        lingerer.SendRecord(server::PlainRecord(Kind::kWaitOffers, "", ""));
        closed = lingerer.ClosedByServer(50);
    }
    EXPECT_TRUE(closed);
}

// --- a burst of public lines ---

// Reads public lines until `count` have come, skipping everything else;
// false when the connection ends first.
bool ReadPublicLines(RawClient& c, int count) {
    for (int got = 0; got < count;) {
        auto r = c.Next();
        if (!r) return false;
        if (r->Is(Kind::kChat) && r->to.empty()) ++got;
    }
    return true;
}

// The "Chat_lines:" figure of the statistics page, read past the public
// lines that arrive before it.
int ChatLines(Player& p) {
    p.SendText(Kind::kServerInfo, "", "STATISTIC");
    for (;;) {
        auto r = p.client.Next();
        if (!r) return -1;
        if (r->Is(Kind::kServerInfo)) return StatisticFigure(server::PayloadText(*r), "Chat_lines");
    }
}

// Thirty players spend their whole allowance of public lines at once. The
// lines are queued for every player faster than any socket takes them; a
// player that reads them afterwards is not "behind" and gets them all.
TEST_F(ServerTest, ABurstOfPublicLinesReachesEveryReader) {
    constexpr int kSenders = 30, kLinesEach = 10, kReaders = 3;
    constexpr int kLines = kSenders * kLinesEach;
    std::vector<std::unique_ptr<Player>> senders, readers;
    for (int i = 0; i < kSenders; ++i) {
        senders.push_back(std::make_unique<Player>(Port(), "s" + std::to_string(i), "pw", HostNumber(i)));
    }
    for (int i = 0; i < kReaders; ++i) {
        auto r = std::make_unique<Player>(Port(), "r" + std::to_string(i), "pw", HostNumber(kSenders + i));
        readers.push_back(std::move(r));
    }
    auto watcher = std::make_unique<Player>(Port(), "watcher", "pw", kHonest);
    for (auto* group : {&senders, &readers}) {
        for (auto& p : *group) ASSERT_TRUE(p->logged_in) << p->name;
    }
    std::string line(4000, 'x');
    for (auto& s : senders) {
        std::string burst;
        for (int k = 0; k < kLinesEach; ++k) burst += Wire(server::TextRecord(Kind::kChat, s->name, "", line));
        ASSERT_TRUE(s->client.SendBytes(burst));
    }
    // The watcher reads all the time; the others read once the server has
    // queued every line.
    int queued = 0;
    for (int tries = 0; tries < 1000 && queued < kLines; ++tries) queued = ChatLines(*watcher);
    ASSERT_EQ(queued, kLines);
    std::vector<std::thread> reading;
    std::vector<char> complete(kSenders + kReaders, 0);
    for (int i = 0; i < kSenders + kReaders; ++i) {
        Player& p = i < kSenders ? *senders[i] : *readers[i - kSenders];
        reading.emplace_back([&, i] { complete[i] = ReadPublicLines(p.client, kLines); });
    }
    for (std::thread& t : reading) t.join();
    for (int i = 0; i < kSenders + kReaders; ++i) {
        EXPECT_TRUE(complete[i]) << (i < kSenders ? senders[i]->name : readers[i - kSenders]->name);
    }
}

// --- password work ---

class SlowHashTest : public ServerTest {
protected:
    // Every login costs the real server's password work.
    SlowHashTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.hash_cost = server::HashCost::kInteractive;
            c.max_connections_per_host = 1000;
        };
    }
    // Two honest players whose private line fences each storm.
    void SetUp() override {
        ServerTest::SetUp();
        watcher_ = std::make_unique<Player>(Port(), "watcher", "pw", kHonest);
        fence_ = std::make_unique<Player>(Port(), "fence", "pw", kHonest);
        ASSERT_TRUE(watcher_->logged_in && fence_->logged_in);
    }
    // Connections from the attacker (one host unless `host` says which
    // for each), each sending a registration; all of them read by the
    // server on return.
    std::vector<std::unique_ptr<RawClient>> Storm(int count, const std::function<std::string(int)>& host = {}) {
        std::vector<std::unique_ptr<RawClient>> storm;
        for (int i = 0; i < count; ++i) {
            storm.push_back(std::make_unique<RawClient>(Port(), host ? host(i) : kAttacker));
            storm.back()->SendRecord(server::TextRecord(Kind::kLogin, "storm" + std::to_string(i), "", "pw"));
        }
        // Sent after the storm: once this line has gone round, the server
        // has read every registration of it.
        ExpectNothingPending(*watcher_, *fence_);
        return storm;
    }

    // How the storm's registrations have been answered so far.
    struct Answers {
        int accepted = 0, refused = 0;
    };
    static Answers Tally(std::vector<std::unique_ptr<RawClient>>& storm) {
        Answers a;
        for (auto& c : storm) {
            auto r = c->Receive(0);
            a.accepted += r && r->Is(Kind::kLogin);
            a.refused += r && r->Is(Kind::kPasswordRequired);
        }
        return a;
    }

    // The answer to the honest registration of `name` from `host`. What
    // counts is how much of a storm went first, not the time, which a busy
    // machine stretches: the wait is long.
    std::optional<Record> HonestAnswer(const std::string& name, const std::string& host) {
        constexpr int kPatientMs = 60'000;
        RawClient honest(Port(), host);
        honest.SendRecord(server::TextRecord(Kind::kLogin, name, "", "pw"));
        return honest.Receive(kPatientMs);
    }

    std::unique_ptr<Player> watcher_, fence_;
};

TEST_F(SlowHashTest, ARegistrationStormDoesNotKeepAnotherHostWaiting) {
    constexpr int kStorm = 60;
    auto storm = Storm(kStorm);
    auto answer = HonestAnswer("honest", kHonest);
    ASSERT_TRUE(answer && answer->Is(Kind::kLogin)) << Describe(answer);
    EXPECT_LT(Tally(storm).accepted, kStorm / 2) << "the honest registration waited for the storm's";
}

// Every host of the storm is new, so taking turns by host does not help.
// Networks take turns too, and what may wait is bounded: a registration
// past that is refused at once instead of kept waiting. The honest
// registration is answered long before the storm is through: taken when
// the storm comes from a few networks (a network with little waiting takes
// the place of one with much), refused at once when from many.
class StormTest : public SlowHashTest {
protected:
    // Scaled down: a few hashes' wait at most, even on a busy machine.
    StormTest() {
        adjust_ = [adjust = adjust_](server::ServerConfig& c) {
            adjust(c);
            c.password_queue.waiting = 8;
        };
    }
};

TEST_F(StormTest, ARegistrationStormFromManyHostsKeepsNobodyWaiting) {
    constexpr int kStorm = 150;
    struct Case {
        const char* shape;
        std::function<std::string(int)> host;
        bool honest_taken;
    } cases[] = {
        {"three networks", [](int i) { return "127.10." + std::to_string(i % 3) + "." + std::to_string(i / 3 + 1); },
         true},
        {"a network each", [](int i) { return "127.11." + std::to_string(i) + ".1"; }, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        auto storm = Storm(kStorm, c.host);
        auto answer = HonestAnswer("honest" + std::to_string(round++), "127.0.7.1");
        ASSERT_TRUE(answer) << c.shape;
        EXPECT_TRUE(answer->Is(c.honest_taken ? Kind::kLogin : Kind::kPasswordRequired))
            << c.shape << ": " << Describe(answer);
        Answers answers = Tally(storm);
        EXPECT_LT(answers.accepted, kStorm / 2) << c.shape << ": the honest registration waited for the storm's";
        EXPECT_GT(answers.refused, kStorm / 2) << c.shape << ": refused at once, not after waiting";
        // Closed, the rest of the storm is dropped from the queue.
        for (auto& s : storm) s->Close();
        ExpectNothingPending(*watcher_, *fence_);
    }
}

TEST_F(SlowHashTest, ConnectionsResetDuringTheirPasswordCheckLeaveTheLoopAtRest) {
    constexpr int kStorm = 100;
    auto storm = Storm(kStorm);
    uint64_t rounds = server_->Server().Rounds();
    for (auto& c : storm) c->Reset();
    Player late(Port(), "late", "pw", kHonest);
    EXPECT_TRUE(late.logged_in) << Describe(late.answer);
    EXPECT_LT(server_->Server().Rounds() - rounds, 2000u) << "the loop spun on hung-up sockets";
}

}  // namespace
}  // namespace servertest
