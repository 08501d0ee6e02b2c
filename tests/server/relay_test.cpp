// Offers, games and chat between players: what is relayed, to whom, and
// what the server answers or drops.
#include <fstream>

#include "case_name.h"
#include "server_fixture.h"

namespace servertest {
namespace {

// Runs scripted clients against a live server and checks which records each of them receives.
// Join() brings the players in, StartGame() pairs two of them, and answers are read with Next(),
// which passes over player lists, or ListWhere(), which waits for a certain one. That a record is
// not relayed cannot be seen directly, so ExpectNothingFrom() sends a marker line behind it. Only
// records of one connection are ordered, so a test often reads one effect before another client
// sends the next record.
class RelayTest : public ServerTest {
protected:
    // Nothing `sender` has sent reaches any of `others` or comes back to it:
    // a private line it sends each of them now is what each receives next.
    // The server handles one connection's records in order, so the line is
    // behind the records that must not arrive only when their sender sends it.
    void ExpectNothingFrom(Player& sender, std::initializer_list<Player*> others) {
        // A record that was rightly delivered but not yet read would turn up here before the
        // marker line, so a test has to read all the records it expects first.
        for (Player* other : others) ExpectNothingPending(*other, sender);
    }
};

// False for an empty optional, so callers may use *r behind an && on this. The payload is not
// compared.
bool IsRecord(const std::optional<Record>& r, Kind k, const std::string& from, const std::string& to) {
    return r && r->Is(k) && r->from == from && r->to == to;
}

TEST_F(RelayTest, OfferAcceptedStartsAGameAndBothAreListedBusy) {
    auto alice = Join("alice"), bob = Join("bob");
    StartGame(*alice, *bob);
    // A list row is the name, the rating in brackets and a digit, 0 while playing and 1 when free.
    // Lists sent before the game began may still be on their way, so this reads on until one
    // matches.
    EXPECT_TRUE(bob->client.ListWhere([](const std::string& l) { return l == "alice(0)0\nbob(0)0\n"; }));
}

TEST_F(RelayTest, RefusalAndWithdrawalReachTheOtherSideAndEchoesGoNowhere) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    alice->Send(Kind::kOffer, "bob");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kOffer, "alice", "bob"));
    bob->Send(Kind::kRefuse, "alice");
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kRefuse, "bob", "alice"));
    alice->Send(Kind::kRefuse, "");  // the client's echo

    alice->Send(Kind::kOffer, "bob");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kOffer, "alice", "bob"));
    alice->Send(Kind::kWithdraw, "bob");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kWithdraw, "alice", "bob"));
    bob->Send(Kind::kWithdraw, "");  // the client's echo
    // With no offer open, an acceptance starts nothing.
    bob->Send(Kind::kAccept, "alice");
    // Two checks are needed, since a marker from Alice says nothing about what Bob sent. The first
    // covers her echo; the second covers Bob's echo and his late acceptance, which would reach
    // Alice as a kAccept record.
    ExpectNothingFrom(*alice, {bob.get(), carol.get()});
    ExpectNothingFrom(*bob, {alice.get(), carol.get()});
}

TEST_F(RelayTest, OffersThatCannotBeMetAreRefusedOnTheOtherPlayersBehalf) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    alice->Send(Kind::kOffer, "nobody");
    // The refusal bears the name that was asked for, although no such player is online, so it
    // looks to Alice like one from the addressee.
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kRefuse, "nobody", "alice"));
    StartGame(*alice, *bob);
    carol->Send(Kind::kOffer, "alice");
    EXPECT_TRUE(IsRecord(carol->client.Next(), Kind::kRefuse, "alice", "carol")) << "no offers during a game";
    ExpectNothingFrom(*carol, {alice.get()});
}

TEST_F(RelayTest, ANewOfferWithdrawsTheEarlierOneAndAGameEndsOtherOffers) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol"), dave = Join("dave");
    alice->Send(Kind::kOffer, "carol");
    EXPECT_TRUE(IsRecord(carol->client.Next(), Kind::kOffer, "alice", "carol"));
    alice->Send(Kind::kOffer, "bob");
    EXPECT_TRUE(IsRecord(carol->client.Next(), Kind::kWithdraw, "alice", "carol"));
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kOffer, "alice", "bob"));
    // Dave offers only after Bob has read Alice's offer; otherwise the two, coming from different
    // connections, could reach Bob in either order.
    dave->Send(Kind::kOffer, "bob");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kOffer, "dave", "bob"));
    bob->Send(Kind::kAccept, "alice");
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kAccept, "bob", "alice"));
    EXPECT_TRUE(IsRecord(dave->client.Next(), Kind::kRefuse, "bob", "dave"));
    // Dave's offer is gone: accepting it now starts nothing.
    bob->Send(Kind::kAccept, "dave");
    ExpectNothingFrom(*bob, {dave.get(), carol.get()});
}

TEST_F(RelayTest, MovesGoOnlyToTheOpponentInTurn) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    StartGame(*alice, *bob);
    // Squares count from 0 at a8, row by row: e2 is 6 * 8 + 4 = 52 and e4 is 4 * 8 + 4 = 36.
    // Black's 12 to 28 below is e7-e5. The starting square is byte 4 of the payload, which the
    // last check of this test looks at.
    Record e2e4 = Move("alice", "bob", 52, 36);
    // Black may not start, nobody moves to a third player, and nobody moves
    // in somebody else's name or game.
    bob->client.SendRecord(Move("bob", "alice", 12, 28));
    alice->client.SendRecord(Move("alice", "carol", 52, 36));
    carol->client.SendRecord(Move("carol", "bob", 52, 36));
    carol->client.SendRecord(Move("alice", "bob", 52, 36));
    // Sent by the right player in her turn, so only its length can get it dropped. It must not use
    // up the turn either, or the whole move sent behind it would not be relayed.
    Record short_move = e2e4;
    short_move.payload.resize(11);
    alice->client.SendRecord(short_move);
    alice->client.SendRecord(e2e4);
    auto got = bob->client.Next();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, e2e4) << "relayed unchanged";
    // Alice has moved; a second move before Bob's is dropped.
    alice->client.SendRecord(Move("alice", "bob", 51, 35));
    ExpectNothingFrom(*alice, {bob.get(), carol.get()});
    ExpectNothingFrom(*carol, {bob.get()});
    // Bob's early move and his real reply carry the same squares, so this check has to come before
    // the reply is sent; afterwards the two could not be told apart.
    ExpectNothingFrom(*bob, {alice.get()});
    bob->client.SendRecord(Move("bob", "alice", 12, 28));
    auto reply = alice->client.Next();
    EXPECT_TRUE(reply && reply->Is(Kind::kMove) && reply->payload[4] == 12) << Describe(reply);
}

TEST_F(RelayTest, RemindersGoToTheOpponentOnlyWhenItIsHisTurn) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    StartGame(*alice, *bob);
    bob->Send(Kind::kRemind, "alice");
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kRemind, "bob", "alice"));
    alice->Send(Kind::kRemind, "bob");    // Alice's own turn
    carol->Send(Kind::kRemind, "alice");  // not her game
    ExpectNothingFrom(*alice, {bob.get()});
    ExpectNothingFrom(*carol, {alice.get()});
}

TEST_F(RelayTest, CrossingOffersMakeAGameWhoseFirstMoverIsWhite) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    alice->Send(Kind::kOffer, "bob");
    bob->Send(Kind::kOffer, "alice");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kOffer, "alice", "bob"));
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kOffer, "bob", "alice"));
    // Each waiting side takes the other's offer as acceptance; the first
    // acceptance starts the game, the second is dropped.
    alice->Send(Kind::kAccept, "bob");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kAccept, "alice", "bob"));
    bob->Send(Kind::kAccept, "alice");
    EXPECT_TRUE(bob->client.ListWhere([](const std::string& l) { return l.find("alice(0)0") != std::string::npos; }));
    bob->client.SendRecord(Move("bob", "alice", 52, 36));
    // Bob sent his acceptance ahead of this move on the same connection. Had the server relayed
    // it, Alice would get a kAccept here instead of the move.
    auto first = alice->client.Next();
    EXPECT_TRUE(first && first->Is(Kind::kMove)) << Describe(first);
    alice->client.SendRecord(Move("alice", "bob", 12, 28));
    auto second = bob->client.Next();
    EXPECT_TRUE(second && second->Is(Kind::kMove)) << Describe(second);
    ExpectNothingFrom(*bob, {alice.get()});
}

// What the two sides report at the end, with Alice as white, and the ranking expected from it. A
// report is 2 for a win, -2 for a loss and 1 for a stalemate, so only 2 with -2, or 1 with 1,
// describe the same result.
struct Ending {
    const char* what;
    int32_t white_report, black_report;
    const char* top20;
    friend void PrintTo(const Ending& e, std::ostream* out) { *out << e.what; }
};

// ServerTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GameEnd : public ServerTest, public testing::WithParamInterface<Ending> {};

// Ratings count only when both sides report the same result.
TEST_P(GameEnd, ReportsAreCountedWhenBothAgree) {
    const Ending& e = GetParam();
    auto alice = Join("alice"), bob = Join("bob");
    StartGame(*alice, *bob);
    alice->client.SendRecord(Move("alice", "bob", 52, 36));
    ASSERT_TRUE(bob->client.Next());
    alice->client.SendRecord(Rating("alice", e.white_report));
    bob->client.SendRecord(Rating("bob", e.black_report));
    // The digit behind a closing bracket is 0 for a player in a game, so a list without ")0" shows
    // both free; a rating of 0 reads "(0)" and does not match. Bob's report comes on another
    // connection, and a page asked for without this wait could be made before it is counted.
    EXPECT_TRUE(alice->client.ListWhere([](const std::string& l) { return l.find(")0") == std::string::npos; }))
        << "both free again";
    EXPECT_EQ(Page(*alice, "TOP20"), e.top20) << e.what;
    // Further reports change nothing.
    alice->client.SendRecord(Rating("alice", 2));
    // After "white mates" Alice must still stand at 2, not at 4.
    EXPECT_EQ(Page(*alice, "TOP20"), e.top20) << e.what;
}

// Where the reports disagree the ranking stays empty: neither side gets points for its own claim,
// and players without a counted result are not listed.
INSTANTIATE_TEST_SUITE_P(Results, GameEnd,
                         testing::Values(Ending{"white mates", 2, -2, "Top20: 1.alice(2) 2.bob(-2)"},
                                         Ending{"black mates", -2, 2, "Top20: 1.bob(2) 2.alice(-2)"},
                                         Ending{"stalemate", 1, 1, "Top20: 1.alice(1) 2.bob(1)"},
                                         Ending{"both claim a win", 2, 2, "Top20:"},
                                         Ending{"a stalemate against a loss", 1, -2, "Top20:"}),
                         [](const testing::TestParamInfo<Ending>& param) {
                             return testsupport::CaseName(param.param.what);
                         });

TEST_F(RelayTest, GivingUpEndsTheGameForBoth) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    StartGame(*alice, *bob);
    carol->Send(Kind::kGiveUp, "alice");  // not her game
    bob->Send(Kind::kGiveUp, "alice");
    EXPECT_TRUE(IsRecord(alice->client.Next(), Kind::kGiveUp, "bob", "alice"));
    bob->client.SendRecord(Rating("bob", -2));
    alice->client.SendRecord(Rating("alice", 2));
    // The game is given up and then also reported by both sides, yet it must count once: 2 and -2,
    // not 4 and -4.
    EXPECT_EQ(Page(*carol, "TOP20"), "Top20: 1.alice(2) 2.bob(-2)");
    alice->client.SendRecord(Move("alice", "bob", 52, 36));
    ExpectNothingFrom(*alice, {bob.get()});
    ExpectNothingFrom(*carol, {alice.get()});
}

TEST_F(RelayTest, LeavingAGameGivesItUp) {
    auto alice = Join("alice"), bob = Join("bob");
    StartGame(*alice, *bob);
    alice->client.Close();
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kGiveUp, "alice", "bob"));
    // Alice is offline and so missing from this list, but the ranking below still has her at -2,
    // with no report from either side. Next() above discards the lists it passes, so this wait
    // relies on the new list coming after the kGiveUp record.
    EXPECT_TRUE(bob->client.ListWhere([](const std::string& l) { return l == "bob(2)1\n"; })) << bob->client.LastList();
    EXPECT_EQ(Page(*bob, "TOP20"), "Top20: 1.bob(2) 2.alice(-2)");
}

TEST_F(RelayTest, TakingTheNameOverDuringAGameGivesItUp) {
    auto alice = Join("alice"), bob = Join("bob");
    StartGame(*alice, *bob);
    auto again = Join("alice");
    EXPECT_TRUE(IsRecord(bob->client.Next(), Kind::kGiveUp, "alice", "bob"));
    EXPECT_TRUE(alice->client.ClosedByServer());
    // The new connection starts in the lobby and may play again.
    StartGame(*bob, *again);
}

TEST_F(RelayTest, PublicChatReachesEverybodyAndPrivateOnlyTheTwo) {
    auto alice = Join("alice"), bob = Join("bob"), carol = Join("carol");
    alice->SendText(Kind::kChat, "", "hello all");
    for (Player* p : {alice.get(), bob.get(), carol.get()}) {
        auto r = p->client.Next();
        EXPECT_TRUE(IsRecord(r, Kind::kChat, "alice", "") && server::PayloadText(*r) == "hello all") << Describe(r);
    }
    alice->SendText(Kind::kChat, "bob", "psst");
    for (Player* p : {bob.get(), alice.get()}) {
        auto r = p->client.Next();
        EXPECT_TRUE(IsRecord(r, Kind::kChat, "alice", "bob") && server::PayloadText(*r) == "psst") << Describe(r);
    }
    // In another's name, or to nobody online: dropped. A text without its
    // zero goes on with one.
    carol->client.SendRecord(server::TextRecord(Kind::kChat, "alice", "", "forged"));
    carol->SendText(Kind::kChat, "nobody", "lost");
    Record bare = server::PlainRecord(Kind::kChat, "carol", "bob");
    bare.payload = {'h', 'i'};
    carol->client.SendRecord(bare);
    // Carol's records are handled in order, so a forged public line that got through would be read
    // here first.
    auto r = bob->client.Next();
    EXPECT_TRUE(IsRecord(r, Kind::kChat, "carol", "bob") && r->payload == std::vector<uint8_t>({'h', 'i', 0}))
        << Describe(r);
    // Has to be read before the check below, which would otherwise meet this echo instead of its
    // marker line.
    ASSERT_TRUE(carol->client.Next());  // the echo
    ExpectNothingFrom(*carol, {alice.get()});
}

TEST_F(RelayTest, InformationPages) {
    {
        // The block closes the file, and so writes it out, before any page is asked for. Binary
        // mode keeps the mixed line ends as they are written.
        std::ofstream news(server_->DataDir() / "news.txt", std::ios::binary);
        news << "Tournament on Friday\r\n\r\nNew server \xE2\x82\xAC\n";
    }
    auto alice = Join("alice"), bob = Join("bob");
    EXPECT_EQ(Page(*alice, "TOP20"), "Top20:");
    // The blank line is gone, both remaining lines end in \r\n whatever the file had, and the euro
    // sign has turned from UTF-8 (E2 82 AC) into the single byte 80 of code page 1252.
    EXPECT_EQ(Page(*alice, "NEWS"), "News: Tournament on Friday\r\nNew server \x80\r\n");
    std::string stats = Page(*alice, "STATISTIC");
    EXPECT_EQ(stats.rfind("Statistics: Online:2 Playing:0 Accounts:2 Games_played:0", 0), 0u) << stats;
    EXPECT_EQ(stats.find_first_of("\r\n\t"), std::string::npos) << "one word per row";
    alice->SendText(Kind::kServerInfo, "", "SECRETS");
    ExpectNothingFrom(*alice, {bob.get()});
    // The page is kept between requests, and made again when the file changes.
    std::ofstream(server_->DataDir() / "news.txt", std::ios::binary) << "Moved to Saturday\n";
    EXPECT_EQ(Page(*bob, "NEWS"), "News: Moved to Saturday\r\n");
    std::filesystem::remove(server_->DataDir() / "news.txt");
    EXPECT_EQ(Page(*alice, "NEWS"), "News: No news.\r\n");
}

}  // namespace
}  // namespace servertest
