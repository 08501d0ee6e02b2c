/*
 * Plays online games, offers and chat between the real client and a scripted server, and checks
 * what each end saw. A test hands peer.Serve a script that writes and awaits records on its own
 * thread, connects, queues the player's actions as driver steps, then pumps the loops with
 * RunUntil. The script raises server_done after its last exchange, so the records it gathered may
 * be read once that flag is seen. Waits also look at the client's own state where a record sent is
 * not yet a record handled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "net/offer_dialogs.h"
#include "net/password_store.h"
#include "net_fixture.h"
#include "wire_bytes.h"

namespace net {
namespace {

using Strings = std::vector<std::string>;
using test::AcceptLogin;
using test::AwaitKind;
using test::MoveBlock;
using test::Moves;
using test::Record;
using test::TextRecord;

// Lines read name(rating)flag. Tests that need the opponent to vanish send another list without
// bob's line.
constexpr const char* kLobby = "abc(0)1\nbob(1500)1\n";

// The face's "thinking" lamp, the only part of the frame these games read.
struct ThinkingFrame : app::FrameView {
    plat::Window* MainWindow() override { return nullptr; }
    plat::Point FaceOrigin() const override { return {}; }
    void ShowMessage(std::string_view) override {}
    void SetPlayer(engine::Side, int) override {}
    void SetInfoText(std::string_view) override {}
    // Only the last value is kept, so a check after the game sees the state in which the lamp was
    // left.
    void SetThinking(bool on) override { thinking = on; }
    void ShowFaceButton(int, bool) override {}
    void MoveLogChanged() override {}
    bool thinking = false;
};

// Adds a stored password and a frame to the network fixture. The frame is a member here while the
// document belongs to the base, which decides the order of clean-up.
struct GameFlowTest : test::NetFixture {
    GameFlowTest() {
        StorePassword("abc", "pw");
        doc.AttachFrame(&frame);
    }
    // Members of this struct die before the base does, so without this the document would go on
    // pointing at a dead frame.
    ~GameFlowTest() override { doc.AttachFrame(nullptr); }

    // A failed ASSERT leaves only this helper, not the test that called it; the test then runs on
    // and fails at its own waits.
    void Connect() {
        LogIn("abc");
        game.Connect();
        ASSERT_TRUE(game.Connected());
    }
    // Runs the loops until done() holds or the driver gives up.
    void RunUntil(const std::function<bool()>& done) {
        // The loop gives up after 15 seconds, so a lost record fails the test instead of hanging
        // it. The condition is asked once more afterwards, and the message names the driver step
        // that was still pending.
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) session.RunFor(10);
        EXPECT_TRUE(done()) << "waiting for: " << driver.waiting_for();
    }
    // Makes a move the way the player does: sets it as current, then runs the user-move command.
    // The move is built from the board as it stands, so call this only when it is the local side's
    // turn.
    void PlayLocal(const std::string& from, const std::string& to) {
        doc.SetCurrentMove(engine::UndoableMove(doc.GetBoard(), engine::Square(test::SquareOf(from)),
                                                engine::Square(test::SquareOf(to)), engine::kNoPromotion));
        doc.Perform(app::cmd::kUserMove);
    }
    // Reads the stored setting, so it shows what the client saved; a missing key counts as 0.
    int Rating() { return settings.ReadInt("rating_abc", 0); }
    ThinkingFrame frame;
    // Waits for the offer dialog of one player.
    void OnOffer(const std::string& from, std::function<void(CNetOfferDlg&)> act) {
        // The name is copied into the step because the step runs long after this call has
        // returned. Matching on it as well as on the dialog's type keeps carl's step from acting
        // on eve's offer.
        driver.Add(
            "offer from " + from,
            [from] {
                auto* d = dynamic_cast<CNetOfferDlg*>(plat::ActiveWindow());
                return d && d->offering_player == from;
            },
            [act] { act(*dynamic_cast<CNetOfferDlg*>(plat::ActiveWindow())); });
    }
};

// One game seen from the client: `moves` lists from-to pairs starting with White, and `change` is
// what the game should add to the client's rating.
struct GameCase {
    const char* what;
    bool local_white;
    const char* moves;
    int change;
};

// Each game runs with the client on either side. Whoever offers plays White, so `local_white` also
// decides who sends the offer. Black mates on the fourth ply of the short game: +2 as Black, -2 as
// White. The stalemate gives +1 to both.
TEST_F(GameFlowTest, GamesToMateAndStalemateChangeBothRatings) {
    const GameCase cases[] = {
        {"fool's mate given", false, "f2f3 e7e5 g2g4 d8h4", 2},
        {"fool's mate taken", true, "f2f3 e7e5 g2g4 d8h4", -2},
        {"stalemate given", true,
         "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6", 1},
        {"stalemate taken", false,
         "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6", 1},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting again from 10 keeps the cases apart: they end at 12, 8, 11 and 11.
        settings.WriteInt("rating_abc", 10);
        const auto moves = Moves(c.moves);
        std::string rating, failure;
        std::atomic<bool> server_done{false};
        peer.Serve([&](plat::TcpConnection& s) {
            if (!AcceptLogin(s, kLobby)) return;
            if (c.local_white) {
                auto offer = AwaitKind(s, MSG_OFFER);
                if (!offer || offer->to != "bob") return;
                s.WriteAll(Record(MSG_ACCEPT, "bob", "abc"));
            } else {
                s.WriteAll(Record(MSG_OFFER, "bob", "abc"));
                if (!AwaitKind(s, MSG_ACCEPT)) return;
            }
            // The script plays bob's plies and waits for the client's. Even indexes are White's,
            // so with the client as Black it sends plies 0 and 2 of the short game and awaits 1
            // and 3.
            for (size_t ply = 0; ply < moves.size(); ++ply) {
                const bool white_ply = ply % 2 == 0;
                if (white_ply != c.local_white) {
                    s.WriteAll(Record(MSG_MOVE, "bob", "abc", MoveBlock(moves[ply].first, moves[ply].second)));
                    continue;
                }
                auto move = AwaitKind(s, MSG_MOVE);
                // Only the first six bytes are compared: the squares sit at 4 and 5, and what
                // follows may differ from the bare block built here.
                if (!move || move->to != "bob" || move->payload.size() != 17 ||
                    move->payload.substr(0, 6) != MoveBlock(moves[ply].first, moves[ply].second).substr(0, 6)) {
                    failure = "ply " + std::to_string(ply);
                    return;
                }
            }
            if (auto r = AwaitKind(s, MSG_RATING)) rating = r->payload;
            server_done = true;
            // Holds the connection open until the client hangs up or the wait runs out; returning
            // at once could cut it off while it is still finishing the game.
            test::ReadExactly(s, 1, 3000);
        });
        Connect();
        if (c.local_white) {
            driver.Add(
                "offer", [] { return true; }, [&] { game.OfferGameTo("bob"); });
        } else {
            driver.On<CNetOfferDlg>("offer dialog", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
        }
        // Queues the client's plies ahead, 0, 2, 4 as White or 1, 3, 5 as Black. A step waits
        // until it is our turn and no search is running. `ply` is captured by value because the
        // loop changes it before the step runs.
        for (size_t ply = c.local_white ? 0 : 1; ply < moves.size(); ply += 2)
            driver.Add(
                "local ply " + std::to_string(ply),
                [&] { return game.playing() && doc.LocalToMove() && !doc.SearchRunning(); },
                [&, ply] { PlayLocal(moves[ply].first, moves[ply].second); });
        RunUntil([&] { return server_done && !game.playing(); });
        EXPECT_EQ(failure, "");
        // The record carries the change, not the new total: four bytes, lowest first, then a zero.
        // For -2 that is FE FF FF FF 00, while the stored rating becomes 8.
        EXPECT_EQ(rating, test::Le32(c.change) + std::string(1, '\0'));
        EXPECT_EQ(Rating(), 10 + c.change);
        EXPECT_TRUE(doc.OpponentName().empty());
        EXPECT_FALSE(doc.LocalToMove());
        // Nobody is left thinking, whichever side made the last move.
        EXPECT_FALSE(frame.thinking);
        EXPECT_EQ(popups.front(), c.local_white ? "You play White" : "You play Black");
        // Closing first ends the script's last read early. Join must come before the loop body
        // ends, since the script refers to this round's locals.
        game.CloseConnection();
        peer.Join();
        popups.clear();
    }
}

// Two games in one session, bob giving up the first and the client the second. From 0 the rating
// goes to 2 and back to 0, which also shows that a new game can follow a finished one.
TEST_F(GameFlowTest, GivingUpEitherWayAndRecordsFromOthersAreIgnored) {
    settings.WriteInt("rating_abc", 0);
    std::vector<test::PeerRecord> got;
    std::atomic<bool> server_done{false};
    peer.Serve([&](plat::TcpConnection& s) {
        if (!AcceptLogin(s, kLobby)) return;
        s.WriteAll(Record(MSG_OFFER, "bob", "abc"));
        if (!AwaitKind(s, MSG_ACCEPT)) return;
        // A third player's give-up and move, an illegal move, a move before
        // its turn: none counts.
        s.WriteAll(Record(MSG_GIVE_UP, "eve", "abc") + Record(MSG_MOVE, "eve", "abc", MoveBlock("e2", "e4")) +
                   Record(MSG_MOVE, "bob", "abc", MoveBlock("e2", "e5")) +
                   Record(MSG_MOVE, "bob", "abc", MoveBlock("e7", "e5")) + Record(MSG_REMIND, "bob", "abc") +
                   Record(MSG_MOVE, "bob", "abc", MoveBlock("e2", "e4")) +
                   // legal for Black, but it is our turn, not bob's
                   Record(MSG_MOVE, "bob", "abc", MoveBlock("d7", "d6")));
        if (auto m = AwaitKind(s, MSG_MOVE)) got.push_back(*m);
        s.WriteAll(Record(MSG_GIVE_UP, "bob", "abc"));
        if (auto r = AwaitKind(s, MSG_RATING)) got.push_back(*r);
        // A second game, given up by us.
        s.WriteAll(Record(MSG_OFFER, "bob", "abc"));
        if (!AwaitKind(s, MSG_ACCEPT)) return;
        // The client has to announce its giving up before it reports the rating; awaiting them in
        // this order checks that.
        if (auto g = AwaitKind(s, MSG_GIVE_UP)) got.push_back(*g);
        if (auto r = AwaitKind(s, MSG_RATING)) got.push_back(*r);
        server_done = true;
        test::ReadExactly(s, 1, 3000);
    });
    Connect();
    driver.On<CNetOfferDlg>("first offer", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
    driver.Add(
        "reply to e4", [&] { return game.playing() && doc.LocalToMove() && !doc.SearchRunning(); },
        [&] {
            EXPECT_EQ(doc.GetBoard().PieceAt(engine::Square(test::SquareOf("e4"))).Type(), engine::kPawn);
            EXPECT_EQ(doc.GetBoard().PieceAt(engine::Square(test::SquareOf("e5"))).Type(), engine::kEmpty);
            EXPECT_EQ(doc.GetBoard().PieceAt(engine::Square(test::SquareOf("d6"))).Type(), engine::kEmpty);
            PlayLocal("e7", "e5");
        });
    driver.On<CNetOfferDlg>("second offer", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
    // Giving up does not need the turn: bob offered, so he is White and has not moved yet.
    driver.Add(
        "give up", [&] { return game.playing(); }, [&] { game.GiveUp(); });
    RunUntil([&] { return server_done.load(); });
    ASSERT_EQ(got.size(), 4u);
    // Bytes 4 and 5 are the squares, so this shows that the reply was e7e5.
    EXPECT_EQ(got[0].payload.substr(4, 2), MoveBlock("e7", "e5").substr(4, 2));
    EXPECT_EQ(got[1].payload, test::Le32(2) + std::string(1, '\0'));
    EXPECT_EQ(got[2].to, "bob");
    EXPECT_EQ(got[3].payload, test::Le32(-2) + std::string(1, '\0'));
    EXPECT_EQ(Rating(), 0);
    EXPECT_EQ(sounds, std::vector<int>{800});
    EXPECT_EQ(questions, Strings{"Give up?"});
    EXPECT_NE(std::find(popups.begin(), popups.end(), "Your opponent have given up"), popups.end());
}

// A player list without the opponent says so on every list until the
// game ends; the game goes on.
TEST_F(GameFlowTest, AListWithoutTheOpponentSaysTheyClosedTheConnection) {
    std::atomic<bool> server_done{false};
    peer.Serve([&](plat::TcpConnection& s) {
        if (!AcceptLogin(s, kLobby)) return;
        s.WriteAll(Record(MSG_OFFER, "bob", "abc"));
        if (!AwaitKind(s, MSG_ACCEPT)) return;
        // Of the three lists the first and third lack bob, the second has him: two notices, not
        // three. The move comes last, so once it is on the board all the lists have been read.
        s.WriteAll(TextRecord(MSG_LOGIN, "", "abc", "abc(0)0\n") + TextRecord(MSG_LOGIN, "", "abc", kLobby) +
                   TextRecord(MSG_LOGIN, "", "abc", "abc(0)0\ncarl(5)1\n") +
                   Record(MSG_MOVE, "bob", "abc", MoveBlock("e2", "e4")));
        server_done = true;
        test::ReadExactly(s, 1, 3000);
    });
    Connect();
    driver.On<CNetOfferDlg>("offer dialog", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
    RunUntil([&] { return server_done && doc.LocalToMove(); });
    EXPECT_EQ(popups, (Strings{"You play Black", "bob close connection", "bob close connection"}));
    EXPECT_TRUE(game.playing());
    EXPECT_EQ(doc.OpponentName(), "bob");
    EXPECT_EQ(doc.GetMoveLog().Current(), 1);
}

TEST_F(GameFlowTest, OffersCrossingWithdrawnRefusedAndQueued) {
    std::atomic<bool> server_done{false};
    std::vector<test::PeerRecord> got;
    // Lets the script wait for the screen: carl's withdrawal must arrive while his dialog is up,
    // not before it opens.
    test::Signal carl_shown;
    peer.Serve([&](plat::TcpConnection& s) {
        if (!AcceptLogin(s, "bob(1)1\ncarl(2)1\neve(3)1\n")) return;
        // Our offer to bob is refused, and the refusal echoed.
        if (!AwaitKind(s, MSG_OFFER)) return;
        s.WriteAll(Record(MSG_REFUSE, "bob", "abc"));
        if (auto echo = AwaitKind(s, MSG_REFUSE)) got.push_back(*echo);
        // carl offers, then takes it back while it is shown.
        s.WriteAll(Record(MSG_OFFER, "carl", "abc"));
        carl_shown.Wait();
        // eve's withdrawal goes first and must leave carl's dialog alone, as she has no offer on
        // show.
        s.WriteAll(Record(MSG_WITHDRAW, "eve", "") + Record(MSG_WITHDRAW, "carl", ""));
        if (auto echo = AwaitKind(s, MSG_WITHDRAW)) got.push_back(*echo);
        // Offers at once: each shown with its own name, a repeated one once; the first refused.
        s.WriteAll(Record(MSG_OFFER, "eve", "abc") + Record(MSG_OFFER, "carl", "abc") +
                   Record(MSG_OFFER, "eve", "abc"));
        if (auto r = AwaitKind(s, MSG_REFUSE)) got.push_back(*r);
        if (auto r = AwaitKind(s, MSG_REFUSE)) got.push_back(*r);
        // Crossing: we offer bob while bob offers us; a third offer meanwhile is refused.
        if (!AwaitKind(s, MSG_OFFER)) return;
        // We are waiting for bob, so eve's acceptance must not start a game and her offer is
        // refused. bob's own offer then meets ours and is answered with an acceptance.
        s.WriteAll(Record(MSG_ACCEPT, "eve", "abc") + Record(MSG_OFFER, "eve", "abc") +
                   Record(MSG_OFFER, "bob", "abc"));
        if (auto r = AwaitKind(s, MSG_REFUSE)) got.push_back(*r);
        if (auto a = AwaitKind(s, MSG_ACCEPT)) got.push_back(*a);
        server_done = true;
        test::ReadExactly(s, 1, 3000);
    });
    Connect();
    driver.Add(
        "offer to bob", [] { return true; }, [&] { game.OfferGameTo("bob"); });
    // carl's offer is taken back while shown; then eve's is refused and carl's second cancelled.
    OnOffer("carl", [&](CNetOfferDlg&) { carl_shown.Raise(); });
    OnOffer("eve", [](CNetOfferDlg& d) { d.OnButton("DONT_ACCEPT", 2001); });
    // Cancelling the dialog counts as declining: carl gets a refusal just as eve does from the
    // button.
    OnOffer("carl", [](CNetOfferDlg& d) { d.OnCancelHook(); });
    driver.Add(
        "offer to bob again", [&] { return !game.playing() && doc.OpponentName().empty(); },
        [&] { game.OfferGameTo("bob"); });
    RunUntil([&] { return server_done && game.playing(); });
    EXPECT_EQ(driver.notices, (Strings{"dnt_agree", "carl change one mind"}));
    ASSERT_EQ(got.size(), 6u);
    // The two echoes name no receiver, while the refusals of offers further down name the player
    // who offered.
    EXPECT_EQ(got[0].to, "");
    EXPECT_EQ(got[1].to, "");
    EXPECT_EQ(got[2].to, "eve");
    EXPECT_EQ(got[3].to, "carl");
    EXPECT_EQ(got[4].to, "eve");
    EXPECT_EQ(got[5].to, "bob");
    // Crossing offers: the smaller name moves first, on both sides.
    EXPECT_EQ(doc.OpponentName(), "bob");
    // "abc" sorts before "bob", so the client is White and has the first move.
    EXPECT_TRUE(doc.LocalToMove());
}

TEST_F(GameFlowTest, ChatInformationPagesAndPrivateMessages) {
    std::atomic<bool> server_done{false};
    std::vector<test::PeerRecord> got;
    peer.Serve([&](plat::TcpConnection& s) {
        if (!AcceptLogin(s, kLobby)) return;
        // Three requests are expected in the order of the driver's steps: the public line, the
        // Top20 request, the private line. Chat is sent back without its closing zero, "hello all"
        // as 9 bytes of 10, because TextRecord takes plain text.
        for (int i = 0; i < 3; ++i) {
            auto r = test::ReadPeerRecord(s);
            if (!r) return;
            got.push_back(*r);
            if (r->kind == MSG_CHAT)
                s.WriteAll(TextRecord(MSG_CHAT, r->from, r->to, r->payload.substr(0, r->payload.size() - 1)));
            if (r->kind == MSG_SERVER_INFO)
                s.WriteAll(TextRecord(MSG_SERVER_INFO, "", "abc", "Top20: bob(1500) abc(0)"));
        }
        s.WriteAll(TextRecord(MSG_CHAT, "bob", "abc", "psst") +
                   TextRecord(MSG_SERVER_INFO, "", "abc", "News: l1\r\nl2\r\n") + Record(MSG_SERVER_TEST, "", "") +
                   Record(MSG_SERVER_RESPOND, "", ""));
        server_done = true;
        test::ReadExactly(s, 1, 3000);
    });
    Connect();
    CChatDialog* chat = game.chat_dialog();
    ASSERT_NE(chat, nullptr);
    driver.Add(
        "public line", [] { return true; },
        [&] {
            chat->SetEditText("chatmessage", "hello all");
            chat->OnOkHook();
        });
    driver.Add(
        "top 20", [] { return true; }, [&] { chat->OnButton("TOP20", 2000); });
    driver.Add(
        "private", [] { return true; }, [&] { game.SendPrivateMessageTo("bob"); });
    driver.On<CSendMessageDlg>("message dialog", [](CSendMessageDlg& d) {
        EXPECT_FALSE(d.FindButton(std::string_view("REPLY"), 0)->IsVisible());
        d.SetEditText("EDIT1", "just you");
        // Sends the command a click on SEND would produce, with the button's id and handle, so the
        // dialog's own message handling is exercised too.
        d.Send(plat::msg::kCommand, plat::CommandParam(2001),
               static_cast<intptr_t>(d.FindButton(std::string_view("SEND"), 0)->Handle()));
    });
    // The flag only says that everything was sent. The chat lines and the two server messages are
    // counted as well, so the checks below do not run before the client has read them.
    RunUntil([&] { return server_done && chat->text_view()->pages[3].size() == 3 && resources.messages.size() == 2; });
    ASSERT_EQ(got.size(), 3u);
    // The explicit length keeps the closing zero in the comparison: nine letters and blanks plus
    // one.
    EXPECT_EQ(got[0].payload, std::string("hello all\0", 10));
    EXPECT_EQ(got[1].payload, std::string("TOP20\0", 6));
    EXPECT_EQ(got[2].to, "bob");
    EXPECT_EQ(got[2].payload, std::string("just you\0", 9));
    const auto& pages = chat->text_view()->pages;
    // Top20 entries are split at blanks and News at line breaks; the chat has page 3 to itself.
    EXPECT_EQ(pages[0], (Strings{"Top20:", "bob(1500)", "abc(0)"}));
    EXPECT_EQ(pages[2], (Strings{"News:", "l1", "l2"}));
    EXPECT_EQ(pages[3], (Strings{"abc:hello all", "abc:just you", "bob:psst"}));
    // The page chosen with the button stays on show although news and chat arrived after it.
    EXPECT_EQ(chat->text_view()->ShownPage(), 0);
    EXPECT_EQ(resources.messages, (Strings{"Server test", "Server respond"}));
}

}  // namespace
}  // namespace net
