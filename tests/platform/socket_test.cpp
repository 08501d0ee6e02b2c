#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_client.h"
#include "platform/net/tcp_listener.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "recording_window.h"

namespace plat {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

std::string ReadAll(TcpClient& client) {
    std::string out;
    uint8_t buffer[4096];
    while (size_t n = client.Receive(buffer)) out.append(reinterpret_cast<char*>(buffer), n);
    return out;
}

// Reads from the server side until `text` has arrived (or 5 s pass).
bool Expect(TcpConnection& connection, const std::string& text) {
    std::string got;
    uint8_t buffer[256];
    while (got.size() < text.size()) {
        size_t n = connection.Read(std::span(buffer).first(text.size() - got.size()), 5000);
        if (n == 0) return false;
        got.append(reinterpret_cast<char*>(buffer), n);
    }
    return got == text;
}

// What the client has received so far, for a peer that waits for it.
class Arrived {
public:
    void Add(size_t bytes) {
        std::lock_guard lock(mutex_);
        total_ += bytes;
        changed_.notify_all();
    }
    // Waits (at most 5 s) until `total` bytes have arrived in all.
    bool WaitFor(size_t total) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return total_ >= total; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t total_ = 0;
};

// Whether the listener's queue of connections waiting to be accepted is
// full; for a listener the kernel gives the queue's length and limit here.
bool QueueFull(int listener) {
    tcp_info info{};
    socklen_t length = sizeof info;
    return getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_unacked > info.tcpi_sacked;
}

// Waits (at most 5 s) until the listener's queue is full.
bool QueueFillsUp(int listener) {
    for (auto end = std::chrono::steady_clock::now() + 5s; !QueueFull(listener);) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct SocketTest : ::testing::Test {
    HeadlessSession session{{200, 200}};
    TcpListener listener;
    TcpClient client;
    Log noise;  // what the windows record: painting and such
    Log log;    // what the tests record
    std::thread server;

    void SetUp() override { ASSERT_TRUE(listener.Listen()); }
    void TearDown() override {
        if (server.joinable()) server.join();
    }
    // Runs `script` on the server's thread with the accepted connection.
    void Serve(std::function<void(TcpConnection&)> script) {
        server = std::thread([this, script] {
            if (auto connection = listener.Accept(5000)) script(*connection);
        });
    }
    void Connect() { ASSERT_EQ(client.Connect("127.0.0.1", listener.Port(), 5000), ConnectStatus::kConnected); }
};

TEST_F(SocketTest, NotificationsArriveInsideModalLoopsNestedInOneAnother) {
    Serve([](TcpConnection& c) {
        c.WriteAll("A");
        if (Expect(c, "1")) c.WriteAll("B");
        if (Expect(c, "2")) c.WriteAll("C");
    });
    Connect();
    testing::RecordingWindow outer("outer", &noise), inner("inner", &noise), notice("notice", &noise);
    for (auto* w : {&outer, &inner, &notice}) ASSERT_TRUE(w->Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    std::string loop = "none";
    auto run = [&](Window& w, const char* name) {
        std::string saved = loop;
        loop = name;
        RunModal(w);
        loop = saved;
    };
    client.SetHandlers(
        [&] {
            std::string data = ReadAll(client);
            log.push_back(data + " in " + loop);
            if (data == "A") {  // a notice opened inside the handler hears the next record
                client.Send("1");
                run(notice, "notice");
            } else if (data == "B") {
                EndModal(notice, 0);
                client.Send("2");
            } else if (data == "C") {
                EndModal(inner, 0);
                EndModal(outer, 0);
            }
        },
        [&] { log.push_back("closed in " + loop); });
    outer.on_message = [&](const Message&) {
        log.push_back("open inner");
        run(inner, "inner");
    };
    outer.Post(msg::kFirstUser + 1);
    run(outer, "outer");
    Log expected{"open inner", "A in inner", "B in notice", "C in inner"};
    EXPECT_EQ(log, expected);
}

TEST_F(SocketTest, RecordsSplitAcrossReadsArriveWholeAndTheCloseComesLast) {
    // Each piece is written once the client has read the one before, so that
    // they arrive apart.
    Arrived arrived;
    Serve([&arrived](TcpConnection& c) {
        size_t sent = 0;
        for (std::string_view piece : {"HEL", "LO|WO", "R"}) {  // the peer closes in the middle of "WORLD|"
            c.WriteAll(piece);
            sent += piece.size();
            if (!arrived.WaitFor(sent)) return;
        }
    });
    Connect();
    testing::RecordingWindow box("box", &noise);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    std::string received;
    Log pieces;
    int closes = 0;
    client.SetHandlers(
        [&] {
            pieces.push_back(ReadAll(client));
            received += pieces.back();
            arrived.Add(pieces.back().size());
        },
        [&] {
            ++closes;
            log.push_back("closed after " + received);
            EndModal(box, 0);
        });
    RunModal(box);
    EXPECT_EQ(pieces, (Log{"HEL", "LO|WO", "R"}));
    EXPECT_EQ(received, "HELLO|WOR");
    EXPECT_EQ(log, Log{"closed after HELLO|WOR"});
    session.RunFor(100);
    EXPECT_EQ(closes, 1);
}

TEST_F(SocketTest, DataSentJustBeforeTheCloseIsReadBeforeTheCloseIsReported) {
    Serve([](TcpConnection& c) { c.WriteAll(std::string(100000, 'x')); });
    Connect();
    server.join();  // data and close are both waiting before the first notification
    testing::RecordingWindow box("box", &noise);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    size_t received = 0;
    client.SetHandlers(
        [&] {
            uint8_t buffer[1000];  // a small bite each time: the notification repeats
            received += client.Receive(buffer);
        },
        [&] {
            log.push_back("closed after " + std::to_string(received));
            EndModal(box, 0);
        });
    RunModal(box);
    EXPECT_EQ(log, Log{"closed after 100000"});
}

TEST_F(SocketTest, SendingToAClosedPeerFailsWithoutASignal) {
    Serve([](TcpConnection& c) {
        if (!Expect(c, "hello")) return;  // the client is surely connected
        linger hard{1, 0};                // close with a reset
        setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
    Connect();
    testing::RecordingWindow box("box", &noise);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    client.SetHandlers([] {}, [&] { EndModal(box, 0); });
    ASSERT_TRUE(client.Send("hello"));
    RunModal(box);  // until the reset has reached the client
    server.join();
    const std::string big(4 << 20, 'x');
    EXPECT_FALSE(client.Send(big));
    EXPECT_FALSE(client.Send("more"));
}

TEST_F(SocketTest, SendWaitsDispatchingOnlyPaintingAndSocketNotifications) {
    // More than the kernel buffers on both sides can hold (up to 32 + 4 MB), so
    // the send must wait. The receiver reads nothing more until the second
    // connection's data has been handled: only a wait that dispatches socket
    // notifications lets the send finish in time.
    const std::string big(64 << 20, 'x');
    std::promise<void> sending, handled, finished;
    Serve([&](TcpConnection& c) {
        size_t total = 0;
        uint8_t buffer[65536];
        total += c.Read(buffer, 5000);
        sending.set_value();
        handled.get_future().wait_for(1500ms);
        while (total < big.size()) {
            size_t n = c.Read(buffer, 5000);
            if (n == 0) break;
            total += n;
        }
        c.WriteAll(total == big.size() ? "all" : "short");
    });
    Connect();

    TcpListener other_listener;
    ASSERT_TRUE(other_listener.Listen());
    std::thread other_server([&] {
        if (auto c = other_listener.Accept(5000)) {
            sending.get_future().wait();
            c->WriteAll("ping");
            finished.get_future().wait();  // the connection stays open throughout
        }
    });
    TcpClient other;
    int told = 0;
    ASSERT_EQ(other.Connect("localhost", other_listener.Port(), 5000), ConnectStatus::kConnected);
    other.SetHandlers(
        [&] {
            log.push_back("other:" + ReadAll(other));
            if (!told++) handled.set_value();
        },
        [] {});

    testing::RecordingWindow window("window", &noise);
    ASSERT_TRUE(window.Create({nullptr, {0, 0, 50, 50}}));
    window.on_message = [&](const Message&) { log.push_back("user work"); };
    session.RunUntilIdle();
    window.Post(msg::kFirstUser + 2);  // user work waits until the send is done
    ASSERT_TRUE(client.Send(big));
    log.push_back("sent");
    std::string answer;
    testing::RecordingWindow box("box", &noise);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    client.SetHandlers(
        [&] {
            answer += ReadAll(client);
            if (answer.size() >= 3) EndModal(box, 0);
        },
        [&] { EndModal(box, 0); });
    RunModal(box);
    finished.set_value();
    other_server.join();
    EXPECT_EQ(answer, "all");
    EXPECT_EQ(log, (Log{"other:ping", "sent", "user work"}));
}

TEST_F(SocketTest, ConnectReportsEachOutcome) {
    TcpListener closed;
    ASSERT_TRUE(closed.Listen());
    const uint16_t closed_port = closed.Port();
    closed.Close();

    // A listener that never accepts, its queue already full: connecting hangs.
    TcpListener full;
    ASSERT_TRUE(full.Listen(0, 0));
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(full.Port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    ASSERT_TRUE(QueueFillsUp(full.fd()));

    struct Case {
        std::string host;
        uint16_t port;
        int timeout_ms;
        ConnectStatus status;
    } cases[] = {
        {"127.0.0.1", listener.Port(), 5000, ConnectStatus::kConnected},
        {"localhost", listener.Port(), 5000, ConnectStatus::kConnected},
        {"127.0.0.1", closed_port, 5000, ConnectStatus::kRefused},
        {"no-such-host.invalid", 1301, 1500, ConnectStatus::kHostNotFound},
        {std::string("127.0.0.1\0.example", 19), listener.Port(), 5000, ConnectStatus::kHostNotFound},
        {std::string("localhost\0", 10), listener.Port(), 5000, ConnectStatus::kHostNotFound},
        {"127.0.0.1", full.Port(), 300, ConnectStatus::kTimedOut},
    };
    for (const auto& c : cases) {
        TcpClient probe;
        EXPECT_EQ(probe.Connect(c.host, c.port, c.timeout_ms), c.status) << c.host << ":" << c.port;
        EXPECT_EQ(probe.Connected(), c.status == ConnectStatus::kConnected) << c.host;
    }
    for (int fd : fillers) close(fd);
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

TEST_F(SocketTest, AHandlerMayDeleteItsClient) {
    Serve([](TcpConnection& c) { c.WriteAll("bye"); });
    auto owned = std::make_unique<TcpClient>();
    ASSERT_EQ(owned->Connect("127.0.0.1", listener.Port(), 5000), ConnectStatus::kConnected);
    testing::RecordingWindow box("box", &noise);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 50, 50}, 0, "", 0}));
    int calls = 0;
    owned->SetHandlers(
        [&] {
            ++calls;
            owned.reset();  // as a connection lost inside a record handler does
            box.StartTimer(1, 100, [&](Window&, int) { EndModal(box, 0); });
        },
        [&] { ++calls; });
    RunModal(box);
    EXPECT_EQ(calls, 1);
}

TEST(SocketLifetime, AClientMayOutliveTheWindowSystem) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen());
    TcpClient client;
    {
        HeadlessSession session{{100, 100}};
        ASSERT_EQ(client.Connect("127.0.0.1", listener.Port(), 5000), ConnectStatus::kConnected);
    }
    auto accepted = listener.Accept(5000);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(client.Send("after"));  // a plain wait now
    uint8_t buffer[16];
    EXPECT_EQ(accepted->Read(buffer, 5000), 5u);
    client.Close();
}

}  // namespace
}  // namespace plat
