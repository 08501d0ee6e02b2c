// A server that lies: a thousand sessions of garbage, cut and oversized
// records, unknown kinds, illegal moves and moves from a third player, and
// hang-ups at every byte of a login answer and of a move. The client must
// never crash or hang, and its board must only ever hold the legal moves
// its opponent and it played.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>

#include "engine/legal_moves.h"
#include "net/offer_dialogs.h"
#include "net/password_store.h"
#include "net_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_window.h"
#include "wire_bytes.h"

namespace net {
namespace {

using test::MoveBlock;
using test::Record;

constexpr int kSessions = 1000;
// Run as shards, so that the sessions share the machine's cores.
constexpr int kShards = 4;
const std::string kLoginAnswer = test::TextRecord(MSG_LOGIN, "", "abc", "abc(0)1\nbob(0)1\n");

std::string BlockOf(const engine::Move& m) {
    std::string block(17, '\0');
    block[4] = static_cast<char>(m.From().Value());
    block[5] = static_cast<char>(m.To().Value());
    block[8] = static_cast<char>(engine::NormalisedPromotion(m.Promotion()));
    return block;
}

// What one session does; the first sessions cut the login answer and a move
// at each of their bytes, the rest draw their lies at random.
struct SessionPlan {
    int cut_login_at = -1;
    int cut_move_at = -1;
    uint32_t seed = 0;
};

class HostileServer {
public:
    explicit HostileServer(SessionPlan plan) : plan_(plan), random_(plan.seed) {}

    void Run(plat::TcpConnection& c) {
        if (!test::ReadPeerRecord(c)) return;
        if (plan_.cut_login_at >= 0) {
            c.WriteAll(kLoginAnswer.substr(0, static_cast<size_t>(plan_.cut_login_at)));
            return;
        }
        c.WriteAll(kLoginAnswer + Record(MSG_OFFER, "bob", "abc"));
        if (!test::AwaitKind(c, MSG_ACCEPT, 2000)) return;
        std::lock_guard lock(mutex_);
        mirror_.SetInitialPosition();
        for (int step = 0; step < 8; ++step) {
            if (!ServerTurn(c)) return;
            if (Over()) return;
            auto move = test::AwaitKind(c, MSG_MOVE, 2000);
            if (!move) return;
            const auto read =
                engine::Move(static_cast<uint8_t>(move->payload[4]), static_cast<uint8_t>(move->payload[5]),
                             static_cast<uint8_t>(move->payload[8]));
            const engine::Move legal = engine::MatchLegalMove(mirror_, read);
            if (legal.IsNull()) {
                failure = "the client sent an illegal move";
                return;
            }
            mirror_.DoMove(engine::MoveRecord(mirror_, legal));
            if (Over()) return;
        }
    }

    engine::Board Mirror() {
        std::lock_guard lock(mutex_);
        return mirror_;
    }
    std::string failure;

private:
    bool Over() {
        engine::MoveList moves;
        return engine::GenerateLegalMoves(mirror_, moves) == 0;
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Lies, then (unless the session ends here) one legal move.
    bool ServerTurn(plat::TcpConnection& c) {
        engine::MoveList moves;
        const int n = engine::GenerateLegalMoves(mirror_, moves);
        const engine::Move legal = moves[static_cast<size_t>(Pick(n))];
        if (plan_.cut_move_at >= 0) {
            const std::string move = Record(MSG_MOVE, "bob", "abc", BlockOf(legal));
            c.WriteAll(move.substr(0, static_cast<size_t>(plan_.cut_move_at)));
            return false;
        }
        for (int lies = Pick(4); lies > 0; --lies) {
            switch (Pick(12)) {
            case 0: {  // squares that make no legal move
                std::string block = MoveBlock("e2", "e5");
                block[4] = static_cast<char>(Pick(64));
                block[5] = static_cast<char>(Pick(64));
                engine::Move m(static_cast<uint8_t>(block[4]), static_cast<uint8_t>(block[5]));
                if (engine::MatchLegalMove(mirror_, m).IsNull()) c.WriteAll(Record(MSG_MOVE, "bob", "abc", block));
                break;
            }
            case 1: {  // squares off the board, a promotion of no kind, a short block
                std::string block = BlockOf(legal);
                const int which = Pick(3);
                if (which == 0) block[4] = static_cast<char>(64 + Pick(192));
                if (which == 1) block[8] = static_cast<char>(Pick(2) ? 6 : 1);
                if (which == 2) block.resize(static_cast<size_t>(Pick(12)));
                c.WriteAll(Record(MSG_MOVE, "bob", "abc", block));
                break;
            }
            case 2: c.WriteAll(Record(MSG_MOVE, "eve", "abc", BlockOf(legal))); break;  // a third player
            case 3: c.WriteAll(Record(MSG_GIVE_UP, "eve", "abc")); break;
            case 4: c.WriteAll(Record(MSG_MOVE, "bob", "carl", BlockOf(legal))); break;  // someone else's game
            case 5:
                c.WriteAll(Record(99 + Pick(1000), "bob", "abc", std::string(static_cast<size_t>(Pick(40)), 'x')));
                break;
            case 6:
                c.WriteAll(
                    test::TextRecord(MSG_LOGIN, "", "abc", std::string(static_cast<size_t>(Pick(300)), '(') + "\n"));
                break;
            case 7: c.WriteAll(test::TextRecord(MSG_SERVER_INFO, "", "abc", "News:\r")); break;
            case 8: c.WriteAll(Record(MSG_OFFER, "carl", "abc")); break;  // declined: a game is on
            case 9: {  // garbage: the stream cannot be trusted after it
                std::string junk(static_cast<size_t>(1 + Pick(64)), '\0');
                for (char& b : junk) b = static_cast<char>(Pick(256));
                c.WriteAll(junk);
                return false;
            }
            case 10:  // a length past every limit
                c.WriteAll(test::Le32(MSG_CHAT) + test::Bytes({0xFF, 3, 'b', 'o', 'b', 0}) + test::Le32(0x7FFFFFF0));
                return false;
            default: {  // a record cut short, then the hang-up
                const std::string chat = test::TextRecord(MSG_CHAT, "bob", "abc", "cut here");
                c.WriteAll(chat.substr(0, static_cast<size_t>(Pick(static_cast<int>(chat.size())))));
                return false;
            }
            }
        }
        if (!c.WriteAll(Record(MSG_MOVE, "bob", "abc", BlockOf(legal)))) return false;
        mirror_.DoMove(engine::MoveRecord(mirror_, legal));
        return true;
    }

    SessionPlan plan_;
    std::mt19937 random_;
    std::mutex mutex_;
    engine::Board mirror_;
};

struct HostilePeerTest : test::NetFixture, ::testing::WithParamInterface<int> {
    HostilePeerTest() {
        StorePassword("abc", "pw");
        driver.seconds_allowed = 3600;
    }

    // Plays the client's side: accepts the offer, moves when it may.
    void AutoPlay(std::mt19937& random) {
        if (auto* offer = dynamic_cast<CNetOfferDlg*>(plat::ActiveWindow())) {
            offer->OnButton("NET_ACCEPT", 2000);
            return;
        }
        if (!game.playing() || !doc.LocalToMove() || doc.SearchRunning()) return;
        engine::MoveList moves;
        const int n = engine::GenerateLegalMoves(doc.GetBoard(), moves);
        std::vector<engine::Move> quiet;  // no promotion: it would ask for a piece
        for (int i = 0; i < n; ++i)
            if (!moves[static_cast<size_t>(i)].IsPromotion()) quiet.push_back(moves[static_cast<size_t>(i)]);
        if (quiet.empty()) return;
        const engine::Move m = quiet[std::uniform_int_distribution<size_t>(0, quiet.size() - 1)(random)];
        doc.SetCurrentMove(engine::UndoableMove(doc.GetBoard(), m));
        doc.Perform(app::cmd::kUserMove);
    }
};

TEST_P(HostilePeerTest, NoLieCrashesHangsOrMovesAPiece) {
    const int first = GetParam() * kSessions / kShards, end = (GetParam() + 1) * kSessions / kShards;
    const int login_bytes = static_cast<int>(kLoginAnswer.size());
    const int move_bytes = static_cast<int>(Record(MSG_MOVE, "bob", "abc", std::string(17, '\0')).size());
    std::mt19937 random(static_cast<uint32_t>(1234 + GetParam()));
    plat::Window player;
    ASSERT_TRUE(player.Create(plat::WindowParams(nullptr, tk::Rect{0, 0, 1, 1}, 0, "player", 0)));
    player.StartTimer(1, 1, [&](plat::Window&, int) { AutoPlay(random); });
    int games = 0;
    for (int round = first; round < end; ++round) {
        const int number = round;
        SessionPlan plan;
        plan.seed = static_cast<uint32_t>(number);
        if (number < login_bytes)
            plan.cut_login_at = number;
        else if (number < login_bytes + move_bytes)
            plan.cut_move_at = number - login_bytes;
        HostileServer server(plan);
        test::FakePeer lying;
        CServerSocket::Port() = lying.Port();
        lying.Serve([&](plat::TcpConnection& c) { server.Run(c); });
        LogIn("abc");
        game.Connect();
        const auto start = std::chrono::steady_clock::now();
        while (game.Connected() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            session.RunFor(5);
        ASSERT_FALSE(game.Connected()) << "session " << number << " hangs";
        lying.Join();
        ASSERT_EQ(server.failure, "") << "session " << number;
        if (plan.cut_login_at < 0) {
            ++games;
            // Only the legal moves both sides played are on the board.
            const engine::Board mirror = server.Mirror();
            for (int sq = 0; sq < 64; ++sq)
                ASSERT_EQ(doc.GetBoard().PieceAt(sq).Code(), mirror.PieceAt(sq).Code())
                    << "session " << number << " square " << sq;
            ASSERT_EQ(doc.GetBoard().SideToMove(), mirror.SideToMove()) << "session " << number;
        }
        ASSERT_TRUE(driver.done()) << "session " << number;
    }
    EXPECT_GT(games, (end - first) / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, HostilePeerTest, ::testing::Range(0, kShards));

// One record sent over and over. Each used to open its box inside the box
// of the one before, until the stack ran out; now a box of a kind already up
// is not opened again and the records behind it keep being read.
struct FloodCase {
    const char* what;
    int32_t kind;
    int count;
    bool as_login_answer;  // sent instead of the login's answer
    std::vector<std::string> boxes, notices;
    friend void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.what; }
};

struct FloodTest : test::NetFixture, ::testing::WithParamInterface<FloodCase> {
    FloodTest() {
        StorePassword("abc", "pw");
        driver.seconds_allowed = 600;
        // Real boxes, each with its own loop; counted while they are up.
        tk::Env().message_box = [this](const std::string& text) {
            boxes.push_back(text);
            most_boxes_up = std::max(most_boxes_up, ++boxes_up);
            plat::ShowMessageBox(text);
            --boxes_up;
        };
    }
    // Closes the box on top, as the player's click would.
    static void CloseBox() {
        if (auto* box = dynamic_cast<plat::MessageBoxWindow*>(plat::ActiveWindow())) plat::EndModal(*box, 1);
    }
    std::vector<std::string> boxes;
    int boxes_up = 0, most_boxes_up = 0;
};

TEST_P(FloodTest, OneBoxOfAKindAndTheGameReadsOn) {
    const FloodCase c = GetParam();
    peer.Serve([&](plat::TcpConnection& s) {
        if (!test::ReadPeerRecord(s)) return;
        if (!c.as_login_answer) s.WriteAll(kLoginAnswer);
        const std::string one = Record(c.kind, "", "abc");
        std::string batch;
        for (int i = 0; i < 1000; ++i) batch += one;
        for (int sent = 0; sent < c.count; sent += 1000)
            if (!s.WriteAll(batch)) return;
        // Read to the end only when everything before was.
        s.WriteAll(test::TextRecord(MSG_CHAT, "bob", "", "end"));
    });
    bool done = false;
    auto flood_read = [&] {
        CChatDialog* chat = game.chat_dialog();
        return !game.Connected() || (chat && !chat->text_view()->pages[3].empty());
    };
    LogIn("abc");
    driver.Add("the whole flood read", flood_read, [&] {
        CloseBox();
        done = true;
    });
    game.Connect();
    while (!done && driver.done() == false) session.RunFor(5);
    EXPECT_TRUE(done);
    EXPECT_EQ(most_boxes_up, c.boxes.empty() ? 0 : 1);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(driver.notices, c.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, FloodTest,
    ::testing::Values(FloodCase{"server_test", MSG_SERVER_TEST, 100000, false, {"Server test"}, {}},
                      FloodCase{"server_respond", MSG_SERVER_RESPOND, 100000, false, {"Server respond"}, {}},
                      // Only the first answers the login; the close after the rest is the loss.
                      FloodCase{
                          "wrong_name", MSG_WRONG_NAME, 100000, true, {}, {"Wrong name abc", "Connection was broken"}}),
    [](const ::testing::TestParamInfo<FloodCase>& param) { return std::string(param.param.what); });

// Three people whose names the code page cannot write, and one it can.
TEST_F(FloodTest, PlayersWithNamesOutsideTheCodePageAreRefusedWithAWord) {
    peer.Serve([&](plat::TcpConnection& s) {
        if (!test::ReadPeerRecord(s)) return;
        std::string records = kLoginAnswer;
        for (const std::string& units :
             {test::Bytes({0x00, 0xD8}), test::Bytes({0x00, 0xDC}), test::Bytes({0x3D, 0xD8, 0x00, 0xDE})}) {
            records += test::Le32(MSG_CHAT) + test::Bytes({0xFF}) + test::WideText(units + test::Bytes({'A', 0})) +
                       test::Bytes({0}) + test::Le32(3) + std::string("hi\0", 3);
        }
        s.WriteAll(records + test::TextRecord(MSG_CHAT, "bob", "", "end"));
        test::ReadExactly(s, 1, 3000);
    });
    bool done = false;
    LogIn("abc");
    driver.Add(
        "bob's line", [&] { return game.chat_dialog() && !game.chat_dialog()->text_view()->pages[3].empty(); },
        [&] {
            CloseBox();
            done = true;
        });
    game.Connect();
    while (!done && !driver.done()) session.RunFor(5);
    ASSERT_NE(game.chat_dialog(), nullptr);
    EXPECT_EQ(game.chat_dialog()->text_view()->pages[3], std::vector<std::string>{"bob:end"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("cannot write"), std::string::npos);
    game.CloseConnection();
}

struct OfferFloodTest : test::NetFixture {
    OfferFloodTest() { StorePassword("abc", "pw"); }
};

TEST_F(OfferFloodTest, AFewOffersWaitAndTheRestAreDeclinedAtOnce) {
    constexpr int kOffers = 2000;
    std::atomic<int> refused{0};
    std::atomic<bool> server_done{false};
    std::set<std::string> refused_twice;
    peer.Serve([&](plat::TcpConnection& s) {
        if (!test::ReadPeerRecord(s)) return;
        std::string offers = kLoginAnswer;
        for (int i = 0; i < kOffers; ++i) offers += Record(MSG_OFFER, "p" + std::to_string(i), "abc");
        s.WriteAll(offers);
        std::set<std::string> seen;
        while (refused < kOffers) {
            auto r = test::AwaitKind(s, MSG_REFUSE);
            if (!r) break;
            if (!seen.insert(r->to).second) refused_twice.insert(r->to);
            ++refused;
        }
        server_done = true;
        test::ReadExactly(s, 1, 3000);
    });
    int dialogs = 0;
    plat::Window player;
    ASSERT_TRUE(player.Create(plat::WindowParams(nullptr, tk::Rect{0, 0, 1, 1}, 0, "player", 0)));
    // The player declines each offer shown.
    player.StartTimer(1, 5, [&](plat::Window&, int) {
        if (auto* offer = dynamic_cast<CNetOfferDlg*>(plat::ActiveWindow())) {
            ++dialogs;
            offer->OnButton("DONT_ACCEPT", 2001);
        }
    });
    LogIn("abc");
    game.Connect();
    const auto start = std::chrono::steady_clock::now();
    while (!server_done && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) session.RunFor(5);
    game.CloseConnection();
    peer.Join();
    EXPECT_EQ(refused, kOffers);
    EXPECT_TRUE(refused_twice.empty());
    // The one shown and the few waiting behind it.
    EXPECT_GE(dialogs, 1);
    EXPECT_LE(dialogs, 4);
}

}  // namespace
}  // namespace net
