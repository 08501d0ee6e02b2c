#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fake_peer.h"
#include "net/server_socket.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/window.h"
#include "toolkit/environment.h"
#include "wire_bytes.h"

namespace net {
namespace {

using Log = std::vector<std::string>;

struct Listener : NetListener {
    Listener(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void OnNetMessage(const CMessage& m) override {
        log.push_back(name + " " + std::to_string(m.kind) + " " + m.Text());
        if (on_message) on_message(m);
    }
    void OnConnectionLost() override {
        log.push_back(name + " lost");
        if (on_lost) on_lost();
    }
    std::string name;
    Log& log;
    std::function<void(const CMessage&)> on_message;
    std::function<void()> on_lost;
};

// A plain window whose modal loop stands for a dialog or a notice.
struct Box : plat::Window {
    Box() { Create({nullptr, {0, 0, 40, 40}, 0, "box", 0}); }
};

struct ConnectionTest : ::testing::Test {
    plat::HeadlessSession session{{200, 200}};
    test::FakePeer peer;
    Log log;
    Listener document{"doc", log};
    SocketSlot slot;
    Box outer;
    std::vector<std::string> notices;

    ConnectionTest() {
        CServerSocket::Port() = peer.Port();
        tk::Env().message_box = [this](const std::string& t) { notices.push_back(t); };
    }
    ~ConnectionTest() override {
        slot.Reset();
        peer.Join();
        CServerSocket::Port() = SERVER_PORT;
        tk::Env().message_box = nullptr;
    }
    void Open(NetListener* dialog = nullptr) {
        slot.Reset(new CServerSocket(dialog));
        ASSERT_EQ(slot->Open("127.0.0.1"), 1);
        slot->SetDocument(&document);
    }
    // Runs a modal loop until the connection reports its loss.
    void RunUntilLost(Listener& last) {
        auto before = last.on_lost;
        last.on_lost = [&, before] {
            if (before) before();
            plat::EndModal(outer, 0);
        };
        plat::RunModal(outer);
    }
};

TEST_F(ConnectionTest, RecordsArriveWholeAndInOrderHoweverTheStreamIsCut) {
    // The third record is cut after its first seven bytes: they go with the
    // first two, the rest only once the game has handed those on, so the
    // reader has held a part record between two reads.
    test::Signal two_handed_on;
    document.on_message = [&](const CMessage& m) {
        if (m.Text() == "two") two_handed_on.Raise();
    };
    peer.Serve([&](plat::TcpConnection& c) {
        const std::string split = test::TextRecord(MSG_CHAT, "a", "", "three");
        c.WriteAll(test::TextRecord(MSG_CHAT, "a", "", "one") + test::TextRecord(MSG_CHAT, "a", "", "two") +
                   split.substr(0, 7));
        two_handed_on.Wait();
        c.WriteAll(split.substr(7) + test::Record(MSG_SERVER_TEST, "", ""));
        c.WriteAll(test::TextRecord(MSG_CHAT, "a", "", "last"));  // then the peer closes
    });
    Open();
    RunUntilLost(document);
    EXPECT_EQ(log, (Log{"doc 14 one", "doc 14 two", "doc 14 three", "doc 7 ", "doc 14 last", "doc lost"}));
    EXPECT_EQ(notices, Log{"Server test"});
}

TEST_F(ConnectionTest, TheNewestDialogReceivesFirstAndTheLossGoesToItAlone) {
    peer.Serve([](plat::TcpConnection& c) {
        c.WriteAll(test::Record(MSG_OFFER, "b", "a"));
        if (test::ReadPeerRecord(c)) c.WriteAll(test::Record(MSG_ACCEPT, "b", "a"));
        if (test::ReadPeerRecord(c)) c.WriteAll(test::Record(MSG_REFUSE, "b", "a"));
    });
    Listener lower("lower", log), upper("upper", log);
    Open(&lower);
    slot->PushDialog(&upper);
    int step = 0;
    document.on_message = [&](const CMessage&) {
        if (++step == 1) slot->RemoveDialog(&lower);  // from below: the upper one keeps receiving
        CMessage reply;
        reply.kind = MSG_REMIND;
        slot->SendMsg(reply);
    };
    RunUntilLost(upper);
    EXPECT_EQ(log, (Log{"upper 3 ", "doc 3 ", "upper 4 ", "doc 4 ", "upper 5 ", "doc 5 ", "upper lost"}));
}

TEST_F(ConnectionTest, RecordsAndTheLossWaitForTheBoxARecordOpened) {
    std::atomic<bool> sent{false};
    peer.Serve([&](plat::TcpConnection& c) {
        c.WriteAll(test::Record(MSG_OFFER, "b", "a") + test::Record(MSG_REMIND, "b", "a"));
        c.Close();
        sent = true;
    });
    Open();
    Box notice;
    int ticks_after_send = 0;
    document.on_message = [&](const CMessage& m) {
        if (m.kind != MSG_OFFER) return;
        notice.StartTimer(1, 5, [&](plat::Window&, int) {
            // Long enough after the peer's close for the socket to have told of it.
            if (sent && ++ticks_after_send == 20) plat::EndModal(notice, 0);
        });
        plat::RunModal(notice);
        log.push_back("box closed");
    };
    RunUntilLost(document);
    EXPECT_EQ(log, (Log{"doc 3 ", "box closed", "doc 15 ", "doc lost"}));
}

TEST_F(ConnectionTest, AConnectionDisposedInsideABoxARecordOpenedIsFreedAfterwards) {
    peer.Serve([](plat::TcpConnection& c) {
        c.WriteAll(test::Record(MSG_OFFER, "b", "a") + test::Record(MSG_REMIND, "b", "a"));
        test::ReadExactly(c, 1, 3000);  // waits for the client to hang up
    });
    Open();
    Box notice;
    document.on_message = [&](const CMessage& m) {
        if (m.kind != MSG_OFFER) return;
        // The player leaves the server while the box is up.
        notice.StartTimer(1, 5, [&](plat::Window&, int) {
            slot.Reset();  // freed later: its notification is still running
            plat::EndModal(notice, 0);
        });
        plat::RunModal(notice);
        plat::EndModal(outer, 0);
    };
    plat::RunModal(outer);
    session.RunFor(50);
    EXPECT_FALSE(slot);
    EXPECT_EQ(log, Log{"doc 3 "});
}

TEST_F(ConnectionTest, AnOversizedRecordClosesTheConnectionAndNothingAfterItIsRead) {
    peer.Serve([](plat::TcpConnection& c) {
        c.WriteAll(test::Record(MSG_REMIND, "b", "a") + test::Le32(MSG_CHAT) + test::Bytes({0xFF, 0, 0}) +
                   test::Le32(0x7FFFFFFF) + test::Record(MSG_OFFER, "b", "a"));
        test::ReadExactly(c, 1, 3000);  // waits for the client to hang up
    });
    Open();
    RunUntilLost(document);
    EXPECT_EQ(log, (Log{"doc 15 ", "doc lost"}));
    EXPECT_FALSE(slot->IsOpen());
    EXPECT_FALSE(slot->protocol_error().empty());
    CMessage m;
    m.kind = MSG_REMIND;
    EXPECT_FALSE(slot->SendMsg(m));
}

TEST_F(ConnectionTest, FailedOpenReportsFailureAndSendsNothing) {
    const uint16_t closed_port = [] {
        plat::TcpListener l;
        l.Listen();
        return l.Port();
    }();
    CServerSocket::Port() = closed_port;
    CServerSocket socket;
    EXPECT_EQ(socket.Open("127.0.0.1"), 0);
    EXPECT_FALSE(socket.IsOpen());
    CMessage m;
    m.kind = MSG_CHAT;
    EXPECT_FALSE(socket.SendMsg(m));
    CServerSocket never_opened;
    EXPECT_FALSE(never_opened.SendMsg(m));
}

TEST_F(ConnectionTest, SendingToAVanishedPeerReportsTheLossOnce) {
    peer.Serve([](plat::TcpConnection& c) {
        test::ReadPeerRecord(c);
        linger hard{1, 0};  // reset rather than close
        setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
    Open();
    CMessage m;
    m.SetText(MSG_CHAT, "a", "", "hello");
    EXPECT_TRUE(slot->SendMsg(m));
    peer.Join();
    // Larger than any socket buffer: the send meets the reset, however soon.
    m.SetText(MSG_CHAT, "a", "", std::string(4 << 20, 'x'));
    slot->SendMsg(m);  // fails without a signal
    RunUntilLost(document);
    session.RunFor(50);
    EXPECT_EQ(log, Log{"doc lost"});
}

}  // namespace
}  // namespace net
