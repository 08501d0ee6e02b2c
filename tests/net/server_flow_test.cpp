// The client against the game server of server/ on loopback, with a second
// player scripted on a plain socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include "loopback_dial.h"
#include "net/offer_dialogs.h"
#include "net/password_store.h"
#include "net_fixture.h"
#include "running_server.h"
#include "wire_bytes.h"

namespace net {
namespace {

using test::Moves;

using Strings = std::vector<std::string>;
using test::AwaitKind;
using test::MoveBlock;
using test::Record;
using test::TextRecord;

using testsupport::DialLoopback;

// Runs the real client on the test's thread and bob on a thread of his own, with a running server
// between them.
struct ServerFlowTest : test::NetFixture {
    // The base constructor has already chosen the fake peer's port; this replaces it with the real
    // server's.
    ServerFlowTest() { CServerSocket::Port() = server.Port(); }
    // Joins bob's thread before the members go: destroying a joinable std::thread ends the
    // program, and the thread still uses test_over.
    ~ServerFlowTest() override { Finish(); }

    // bob logs in on his own connection and runs his script.
    void Bob(std::function<void(plat::TcpConnection&)> script) {
        // The script is copied into the thread, which outlives this call. What the script itself
        // captures by reference must live until it has ended.
        bob_thread = std::thread([this, script] {
            auto c = DialLoopback(server.Port());
            if (!c) return;
            c->WriteAll(TextRecord(MSG_LOGIN, "bob", "", "bobpw"));
            // The server's answer to the login shows that bob is known there, so bob_ready isn't
            // set before it. If dialling or the login fails, neither flag is set and RunUntil
            // reports the timeout.
            if (!AwaitKind(*c, MSG_LOGIN)) return;
            bob_ready = true;
            script(*c);
            // Says that the script has ended, not that it succeeded; a script that gives up early
            // gets here too.
            bob_done = true;
            // Stays online until the test ends, so that abc keeps seeing him.
            test_over.Wait(std::chrono::minutes(2));
        });
    }
    void RunUntil(const std::function<bool()>& done, int seconds = 20) {
        // Runs the session in short slices so that the driver's timer and the network events are
        // served between checks of the condition.
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) session.RunFor(10);
        // A timeout is recorded but doesn't end the test; the message names the driver's front
        // step, if one is left.
        EXPECT_TRUE(done()) << "waiting for: " << driver.waiting_for();
    }
    void PlayLocal(const std::string& from, const std::string& to) {
        // The command carries no move of its own, so the move is placed in the document before the
        // command is performed.
        doc.SetCurrentMove(engine::UndoableMove(doc.GetBoard(), engine::Square(test::SquareOf(from)),
                                                engine::Square(test::SquareOf(to)), engine::kNoPromotion));
        doc.Perform(app::cmd::kUserMove);
    }
    // Called at the end of a test and again by the destructor; joinable() turns the second call
    // into a no-op.
    void Finish() {
        // Must come before the join, or the join would sit out bob's two-minute wait.
        test_over.Raise();
        if (bob_thread.joinable()) bob_thread.join();
    }

    testsupport::RunningServer server;
    std::thread bob_thread;
    // Set on bob's thread and polled on the test's thread, hence atomic.
    std::atomic<bool> bob_ready{false}, bob_done{false};
    test::Signal test_over;
};

// The first login registers abc with the typed password. The second starts from a wrong stored
// password, is refused, and succeeds with the password typed into the account dialog.
TEST_F(ServerFlowTest, RegistrationThenAWrongStoredPassword) {
    Bob([](plat::TcpConnection&) {});
    RunUntil([&] { return bob_ready.load(); });
    LogIn("abc");
    TypePassword("right");
    // Connect runs the dialogs itself, so the steps queued above act inside this call and the
    // result can be tested right after it.
    game.Connect();
    ASSERT_TRUE(game.Connected());
    EXPECT_EQ(doc.Players(), Strings{"bob(0)1"});
    game.CloseConnection();

    StorePassword("abc", "wrong");
    LogIn("abc");
    TypePassword("right");
    game.Connect();
    EXPECT_TRUE(game.Connected());
    // The list spans both logins, so a single entry also shows that the registration raised no
    // notice.
    EXPECT_EQ(driver.notices, Strings{"Wrong name abc"});
    // The accepted password has replaced the wrong one in the store.
    EXPECT_EQ(ReadPassword("abc"), "right");
    Finish();
}

// abc plays White in three games: he is mated, he stalemates bob, and bob gives up the third.
TEST_F(ServerFlowTest, GamesToMateStalemateAndGiveUpWithTheServersRatings) {
    StorePassword("abc", "pw");
    const auto mate = Moves("f2f3 e7e5 g2g4 d8h4");
    // Nineteen plies, so White makes the last move and bob, with Black, is left without a legal
    // one.
    const auto stalemate =
        Moves("e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6");
    // Written on bob's thread; the test waits for the atomic bob_done before reading it, which
    // orders the two accesses.
    std::string bob_failure;
    // The rating the player list must show for bob before the next offer is made. Only the test's
    // thread touches it.
    int bob_rating = 0;
    Bob([&](plat::TcpConnection& c) {
        // bob plays Black in each game: he accepts abc's offers.
        auto play = [&](const std::vector<std::pair<std::string, std::string>>& moves, int change) {
            if (!AwaitKind(c, MSG_OFFER)) return false;
            c.WriteAll(Record(MSG_ACCEPT, "bob", "abc"));
            // Even plies are abc's and are awaited; odd plies are bob's and are sent.
            for (size_t ply = 0; ply < moves.size(); ++ply) {
                if (ply % 2 == 0) {
                    auto m = AwaitKind(c, MSG_MOVE);
                    // Compares only bytes 4 and 5, the two squares, so whatever else the client
                    // fills in doesn't matter.
                    if (!m || m->payload.substr(4, 2) != MoveBlock(moves[ply].first, moves[ply].second).substr(4, 2))
                        return false;
                } else {
                    c.WriteAll(Record(MSG_MOVE, "bob", "abc", MoveBlock(moves[ply].first, moves[ply].second)));
                }
            }
            // The payload is the change as four little-endian bytes plus a zero: a change of 2 is
            // sent as 02 00 00 00 00. The empty receiver means it isn't addressed to a player.
            if (change) c.WriteAll(Record(MSG_RATING, "bob", "", test::Le32(change) + std::string(1, '\0')));
            return true;
        };
        if (!play(mate, 2))
            bob_failure = "mate";
        else if (!play(stalemate, 1))
            bob_failure = "stalemate";
        else if (!AwaitKind(c, MSG_OFFER))
            bob_failure = "third offer";
        else {
            // abc to move: a reminder reaches him; then bob gives up. The
            // server hands them on in order, after the acceptance.
            c.WriteAll(Record(MSG_ACCEPT, "bob", "abc") + Record(MSG_REMIND, "bob", "abc") +
                       Record(MSG_GIVE_UP, "bob", "abc"));
        }
    });
    RunUntil([&] { return bob_ready.load(); });
    LogIn("abc");
    game.Connect();
    ASSERT_TRUE(game.Connected());
    auto offer = [&](const char* what) {
        // As a player would: once bob's offer icon shows again (he is free
        // when his own result report has reached the server).
        driver.Add(
            what,
            [&] {
                // The rating is part of the entry sought: after the mate game this waits for
                // "bob(2)1", so an old "bob(0)1" doesn't set off the second offer too early.
                return !game.playing() && doc.OpponentName().empty() &&
                       std::find(doc.Players().begin(), doc.Players().end(),
                                 "bob(" + std::to_string(bob_rating) + ")1") != doc.Players().end();
            },
            [&] { game.OfferGameTo("bob"); });
    };
    // Queues White's plies only, hence the step of two. ply and list are captured by value because
    // the steps run after this lambda has returned.
    auto moves = [&](const std::vector<std::pair<std::string, std::string>>& list) {
        for (size_t ply = 0; ply < list.size(); ply += 2)
            driver.Add(
                "ply " + std::to_string(ply),
                [&] { return game.playing() && doc.LocalToMove() && !doc.SearchRunning(); },
                [&, ply, list] { PlayLocal(list[ply].first, list[ply].second); });
    };
    offer("mate game");
    moves(mate);
    // Black's mating move comes from bob, so this waits for it to end the game. Only then does the
    // next offer start looking for the new rating.
    driver.Add(
        "mated", [&] { return !game.playing(); }, [&] { bob_rating = 2; });
    offer("stalemate game");
    moves(stalemate);
    driver.Add(
        "stalemated", [&] { return !game.playing(); }, [&] { bob_rating = 3; });
    offer("give-up game");
    RunUntil([&] { return bob_done && driver.done() && !game.playing() && sounds.size() == 1; });
    EXPECT_EQ(bob_failure, "");
    EXPECT_EQ(sounds, std::vector<int>{800});
    // Two lost for the mate, one gained for the stalemate, two gained when bob gives up: 1 in
    // total.
    EXPECT_EQ(settings.ReadInt("rating_abc", 0), -2 + 1 + 2);

    // The server counted the games both sides agreed on.
    CChatDialog* chat = game.chat_dialog();
    ASSERT_NE(chat, nullptr);
    chat->OnButton("TOP20", CChatDialog::kTop20);
    // Three lines are the heading and the two players.
    RunUntil([&] { return chat->text_view()->pages[0].size() >= 3; });
    // Equal ratings: either may be first.
    Strings top = chat->text_view()->pages[0];
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], "Top20:");
    // Leaves the heading in place and ignores the first two characters of each line, so abc comes
    // before bob whatever order the server chose.
    std::sort(top.begin() + 1, top.end(),
              [](const std::string& a, const std::string& b) { return a.substr(2) < b.substr(2); });
    EXPECT_EQ(top[1].substr(2), "abc(1)");
    // bob reported +2 and +1. His script sends no rating for the third game, yet 1 is expected, so
    // giving up must have cost him two: 2 + 1 - 2 = 1.
    EXPECT_EQ(top[2].substr(2), "bob(1)");
    Finish();
}

// The two sides take turns: each waits for the other's line before sending its own, which fixes
// the order of the chat page.
TEST_F(ServerFlowTest, ChatPrivateMessagesAndInformationPages) {
    StorePassword("abc", "pw");
    std::vector<test::PeerRecord> bob_got;
    Bob([&](plat::TcpConnection& c) {
        // Once abc is online.
        while (auto list = AwaitKind(c, MSG_LOGIN))
            if (list->payload.find("abc(") != std::string::npos) break;
        c.WriteAll(TextRecord(MSG_CHAT, "bob", "", "hi all"));
        if (auto r = AwaitKind(c, MSG_CHAT)) bob_got.push_back(*r);  // his own echo
        if (auto r = AwaitKind(c, MSG_CHAT)) bob_got.push_back(*r);  // abc's public line
        if (auto r = AwaitKind(c, MSG_CHAT)) bob_got.push_back(*r);  // abc's private line
        c.WriteAll(TextRecord(MSG_CHAT, "bob", "abc", "just you"));
    });
    RunUntil([&] { return bob_ready.load(); });
    LogIn("abc");
    game.Connect();
    ASSERT_TRUE(game.Connected());
    CChatDialog* chat = game.chat_dialog();
    ASSERT_NE(chat, nullptr);
    // Page 0 holds the top list, 1 the statistics, 2 the news and 3 the chat lines. The reference
    // follows the pages as they fill.
    const auto& pages = chat->text_view()->pages;
    // The steps are paced by the number of chat lines: bob's greeting makes one, abc's public line
    // two, his private line three and bob's private answer four.
    driver.Add(
        "public line", [&] { return pages[3].size() == 1; },
        [&] {
            chat->SetEditText("chatmessage", "hello");
            chat->OnOkHook();
        });
    // This action opens the message dialog, and the next step runs inside it.
    driver.Add(
        "private line", [&] { return pages[3].size() == 2; }, [&] { game.SendPrivateMessageTo("bob"); });
    driver.On<CSendMessageDlg>("message dialog", [](CSendMessageDlg& d) {
        d.SetEditText("EDIT1", "psst");
        // The script gives id 2001 to SEND and to EDIT1 alike, so the button's handle goes along
        // to name the sender.
        d.Send(plat::msg::kCommand, plat::CommandParam(2001),
               static_cast<intptr_t>(d.FindButton(std::string_view("SEND"), 0)->Handle()));
    });
    driver.Add(
        "statistics", [&] { return pages[3].size() == 4; },
        [&] { chat->OnButton("STATISTIC", CChatDialog::kStatistic); });
    // News is asked for only after the statistics have arrived, which leaves the news page as the
    // last one shown.
    driver.Add(
        "news", [&] { return !pages[1].empty(); }, [&] { chat->OnButton("NEWS", CChatDialog::kNews); });
    RunUntil([&] { return !pages[2].empty() && bob_done; });
    EXPECT_EQ(pages[3], (Strings{"bob:hi all", "abc:hello", "abc:psst", "bob:just you"}));
    ASSERT_EQ(bob_got.size(), 3u);
    EXPECT_EQ(bob_got[2].to, "bob");
    // The explicit length of 5 keeps the terminating zero, which is part of the payload.
    EXPECT_EQ(bob_got[2].payload, std::string("psst\0", 5));
    EXPECT_EQ(pages[1].front(), "Statistics:");
    EXPECT_EQ(pages[2], (Strings{"News:", "No news."}));
    EXPECT_EQ(chat->text_view()->ShownPage(), 2);
    Finish();
}

}  // namespace
}  // namespace net
