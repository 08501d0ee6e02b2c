// Clients that misbehave: cut records, garbage, huge lengths, unknown
// kinds, floods and readers that never read. The server closes or paces
// them and keeps serving everybody else.
#include <sys/socket.h>

#include <fstream>
#include <random>
#include <thread>

#include "server_fixture.h"

namespace servertest {
namespace {

using HostileTest = ServerTest;

// Two players in the lobby can still talk: the server is alive and serving.
// They connect from another host than the misbehaving clients, whose
// connections may not all have been closed yet.
void ExpectServing(uint16_t port, const std::string& tag) {
    const std::string elsewhere = "127.0.0.3";
    Player a(port, "watch_a" + tag, "pw", elsewhere), b(port, "watch_b" + tag, "pw", elsewhere);
    ASSERT_TRUE(a.logged_in && b.logged_in) << tag;
    a.SendText(Kind::kChat, b.name, "still here");
    auto r = b.client.Next();
    EXPECT_TRUE(r && r->Is(Kind::kChat) && server::PayloadText(*r) == "still here") << tag << ": " << Describe(r);
}

TEST_F(HostileTest, LoginCutAtEveryByteThenClosed) {
    Join("alice", "secret1");
    std::string login = Wire(server::TextRecord(Kind::kLogin, "alice", "", "secret1"));
    for (size_t cut = 0; cut <= login.size(); ++cut) {
        RawClient c(Port());
        ASSERT_TRUE(c.SendBytes(login.substr(0, cut)));
        c.Close();
    }
    ExpectServing(Port(), "1");
}

TEST_F(HostileTest, MoveCutAtEveryByteThenClosed) {
    std::string move = Wire(Move("alice", "bob", 52, 36));
    auto bob = Join("bob");
    for (size_t cut = 0; cut <= move.size(); ++cut) {
        auto alice = Join("alice");
        StartGame(*alice, *bob);
        ASSERT_TRUE(alice->client.SendBytes(move.substr(0, cut)));
        alice->client.Close();
        auto r = bob->client.Next();
        if (cut == move.size()) {
            ASSERT_TRUE(r && r->Is(Kind::kMove)) << "a whole move arrives before the close: " << Describe(r);
            r = bob->client.Next();
        }
        ASSERT_TRUE(r && r->Is(Kind::kGiveUp) && r->from == "alice") << "cut at " << cut << ": " << Describe(r);
    }
    ExpectServing(Port(), "2");
}

TEST_F(HostileTest, GarbageStreamsNeverStopTheServer) {
    auto alice = Join("alice");
    std::mt19937 random(1301);
    for (int session = 0; session < 300; ++session) {
        RawClient c(Port());
        std::string junk(1 + random() % 600, '\0');
        for (char& ch : junk) ch = static_cast<char>(random());
        if (session % 3 == 0)
            junk = Wire(server::TextRecord(Kind::kLogin, "g" + std::to_string(session), "", "pw")) + junk;
        c.SendBytes(junk);
        if (session % 2 == 0) c.Close();
    }
    ExpectServing(Port(), "3");
    auto r = alice->client.Next(100);
    EXPECT_TRUE(!r || r->Is(Kind::kChat)) << "no garbage is passed on: " << Describe(r);
}

TEST_F(HostileTest, OversizedLengthsCloseTheConnectionAtOnce) {
    const std::string headers[] = {
        std::string("\x0E\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12),              // name of 4 GiB
        std::string("\x0E\0\0\0\xFF\0\0\xFF\xFF\xFF\x7F", 11),                      // payload of 2 GiB
        std::string("\x0E\0\0\0\xFF\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 15),  // wide name
    };
    auto alice = Join("alice");
    for (const std::string& h : headers) {
        RawClient c(Port());
        c.SendBytes(h);
        EXPECT_TRUE(c.ClosedByServer()) << "before the claimed bytes arrive";
    }
    // The same from a logged-in player ends only that player's connection.
    auto bob = Join("bob");
    bob->client.SendBytes(headers[1]);
    EXPECT_TRUE(bob->client.ClosedByServer());
    ExpectServing(Port(), "4");
}

TEST_F(HostileTest, UnknownAndServerOnlyKindsAreIgnored) {
    auto alice = Join("alice"), bob = Join("bob");
    for (int32_t kind : {-1, 2, 7, 8, 9, 10, 11, 12, 17, 19, 99, 0x7FFFFFFF}) {
        Record r = server::TextRecord(static_cast<Kind>(kind), "alice", "bob", "x");
        alice->client.SendRecord(r);
    }
    alice->client.SendRecord(server::TextRecord(Kind::kLogin, "bob", "", "pw"));  // a second login
    ExpectNothingPending(*bob, *alice);
}

class PacedTest : public ServerTest {
protected:
    PacedTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.max_output_bytes = 64 * 1024;
            c.stalled_record_ms = 300;
            c.login_timeout_ms = 300;
        };
    }
};

TEST_F(PacedTest, AFloodIsPacedAndOthersAreServedMeanwhile) {
    auto flooder = Join("flooder"), alice = Join("alice"), bob = Join("bob");
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += Wire(server::TextRecord(Kind::kChat, "flooder", "", "spam"));
    std::thread writer([&] { flooder->client.SendBytes(flood); });
    alice->SendText(Kind::kChat, "bob", "psst");
    int spam = 0;
    for (;;) {
        auto r = bob->client.Next();
        ASSERT_TRUE(r) << "after " << spam << " lines of spam";
        if (server::PayloadText(*r) == "psst") break;
        ++spam;
    }
    EXPECT_LT(spam, 200) << "the flood waits its turn";
    flooder->client.Close();
    writer.join();
    ExpectServing(Port(), "5");
}

class SlowReaderTest : public ServerTest {
protected:
    SlowReaderTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.max_output_bytes = 64 * 1024;
            c.output_grace_ms = 200;
            c.records_per_second = 1e6;
            c.record_burst = 1e6;
        };
    }
};

TEST_F(SlowReaderTest, AReaderThatNeverReadsIsClosed) {
    auto alice = Join("alice");
    RawClient sleepy_socket(Port());
    sleepy_socket.SendRecord(server::TextRecord(Kind::kLogin, "sleepy", "", "pw"));
    std::string big(4000, 'x');
    // Private lines to the sleeper pile up in its output buffer.
    bool closed = false;
    for (int i = 0; i < 4000 && !closed; ++i) {
        alice->SendText(Kind::kChat, "sleepy", big);
        // Alice reads her echoes often enough never to fall behind herself.
        if (i % 10 == 9) {
            auto list =
                alice->client.ListWhere([](const std::string& l) { return l.find("sleepy") == std::string::npos; }, 20);
            closed = list.has_value();
        }
    }
    EXPECT_TRUE(closed) << "the sleeper was dropped from the list";
    ExpectServing(Port(), "6");
}

// A player that asks for a 16 KiB news page over and over and never reads
// is closed as soon as its unsent output passes the cap, not after the
// grace a slow reader gets (made long here, as is the allowance, so that
// the test is quick and the difference plain); the others are served
// meanwhile.
class NewsFloodTest : public ServerTest {
protected:
    NewsFloodTest() {
        adjust_ = [](server::ServerConfig& c) {
            c.output_grace_ms = 60'000;
            c.records_per_second = 250;
        };
    }
};

TEST_F(NewsFloodTest, AFlooderThatNeverReadsIsClosedAtOnce) {
    constexpr int kRequests = 800;
    constexpr int kSmallBuffer = 4096;
    // Past the cap and the kernel's buffers after a few hundred answers.
    constexpr int kDeadlineMs = 20'000;
    std::string news;
    while (news.size() < 16 * 1024) news += std::string(99, 'n') + '\n';
    std::ofstream(server_->DataDir() / "news.txt", std::ios::binary) << news;
    auto alice = Join("alice");
    RawClient flooder(Port(), "127.0.0.2", kSmallBuffer);
    flooder.SendRecord(server::TextRecord(Kind::kLogin, "flooder", "", "pw"));
    ASSERT_TRUE(flooder.Receive());
    ASSERT_TRUE(alice->client.ListWhere([](const std::string& l) { return l.find("flooder") != std::string::npos; }));
    std::string requests;
    for (int i = 0; i < kRequests; ++i) requests += Wire(server::TextRecord(Kind::kServerInfo, "flooder", "", "NEWS"));
    flooder.SendBytes(requests);
    EXPECT_EQ(Page(*alice, "STATISTIC").rfind("Statistics: Online:2", 0), 0u) << "served meanwhile";
    EXPECT_TRUE(alice->client.ListWhere([](const std::string& l) { return l.find("flooder") == std::string::npos; },
                                        kDeadlineMs))
        << "the flooder was closed";
    ExpectServing(Port(), "7");
}

TEST_F(PacedTest, HalfSentRecordsAndSilentConnectionsTimeOut) {
    RawClient silent(Port());
    RawClient half(Port());
    std::string login = Wire(server::TextRecord(Kind::kLogin, "half", "", "pw"));
    half.SendBytes(login.substr(0, 9));
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_TRUE(half.ClosedByServer());
    auto alice = Join("alice");
    alice->client.SendBytes(Wire(server::TextRecord(Kind::kChat, "alice", "", "cut")).substr(0, 12));
    EXPECT_TRUE(alice->client.ClosedByServer()) << "a logged-in player's cut record times out too";
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

class FullServerTest : public ServerTest {
protected:
    FullServerTest() {
        adjust_ = [](server::ServerConfig& c) { c.max_connections = 3; };
    }
};

// A connection that has not logged in gives its place to a newcomer;
// players never do: with every place theirs, a newcomer waits for one.
TEST_F(FullServerTest, ConnectionsPastTheLimitWaitForAPlayerToLeave) {
    auto alice = Join("alice"), bob = Join("bob");
    RawClient idle(Port());
    auto carol = Join("carol");
    EXPECT_TRUE(idle.ClosedByServer()) << "the idle connection gave its place";
    RawClient waiting(Port());
    waiting.SendRecord(server::TextRecord(Kind::kLogin, "dave", "", "pw"));
    EXPECT_FALSE(waiting.Receive(300)) << "not served while three players are connected";
    bob->client.Close();
    auto r = waiting.Receive();
    EXPECT_TRUE(r && r->Is(Kind::kLogin)) << Describe(r);
}

}  // namespace
}  // namespace servertest
