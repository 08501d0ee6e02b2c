// One player's whole game with its real face, notices and questions,
// against the game server of server/ in this process; the opponent plays on
// a plain socket of his own.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/board/display.h"
#include "app/dialogs/position_edit_dialog.h"
#include "app/dialogs/save_slot_dialog.h"
#include "app/document/chess.h"
#include "app/face/blink_view.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app/face/player_info_view.h"
#include "app/game_name.h"
#include "key_presses.h"
#include "loopback_dial.h"
#include "net/offer_dialogs.h"
#include "net_fixture.h"
#include "noting_frame.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/files/current_directory.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/window_system.h"
#include "running_server.h"
#include "screen_probe.h"
#include "temp_dir.h"
#include "toolkit/dialog/message_popup.h"

namespace net {
namespace {

using test::MoveBlock;
using test::PeerRecord;
using test::Record;
using test::TextRecord;
using namespace testsupport;

// The opponent: logged in on his own connection; what reaches him is kept.
class RemotePlayer {
public:
    RemotePlayer(uint16_t port, std::string name) : name_(std::move(name)) {
        auto dialled = testsupport::DialLoopback(port);
        if (!dialled) return;
        connection_ = std::make_unique<plat::TcpConnection>(std::move(*dialled));
        connection_->WriteAll(TextRecord(MSG_LOGIN, name_, "", name_ + "pw"));
        logged_in_ = test::AwaitKind(*connection_, MSG_LOGIN).has_value();
        reader_ = std::thread([this] {
            while (auto r = test::ReadPeerRecord(*connection_, -1)) {
                std::lock_guard lock(mutex_);
                received_.push_back(*r);
            }
        });
    }
    ~RemotePlayer() {
        if (!connection_) return;
        shutdown(connection_->fd(), SHUT_RDWR);
        reader_.join();
    }
    bool LoggedIn() const { return logged_in_; }
    const std::string& Name() const { return name_; }
    void Send(const std::string& bytes) { connection_->WriteAll(bytes); }
    // The first record that matches, waited for up to 10 s.
    std::optional<PeerRecord> WaitFor(const std::function<bool(const PeerRecord&)>& match) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(mutex_);
                for (const PeerRecord& r : received_)
                    if (match(r)) return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::nullopt;
    }
    std::optional<PeerRecord> WaitFor(int32_t kind, const std::string& from = "") {
        return WaitFor([&](const PeerRecord& r) { return r.kind == kind && (from.empty() || r.from == from); });
    }
    // Without waiting: for conditions checked while the game runs.
    bool Has(int32_t kind, const std::string& from) {
        std::lock_guard lock(mutex_);
        return std::any_of(received_.begin(), received_.end(),
                           [&](const PeerRecord& r) { return r.kind == kind && r.from == from; });
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }
    // Sends `bytes`, then waits for an echo of his own: the server handles a
    // player's records in order, so what it relayed for them has reached the
    // other side by then.
    void SendAndSettle(const std::string& bytes) {
        Send(bytes + TextRecord(MSG_CHAT, name_, name_, "settled"));
        WaitFor(MSG_CHAT, name_);
        Forget();
    }

private:
    std::string name_;
    std::unique_ptr<plat::TcpConnection> connection_;
    bool logged_in_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<PeerRecord> received_;
};

class StandInBoard : public plat::ViewWindow {};

// Makes the face's board view from its "display" line.
using BoardMaker = plat::ViewWindow* (*)(plat::Window& frame, app::Chess& document, plat::SettingsStore& settings,
                                         std::string_view line, plat::Point origin);

// A plain window where the board goes: most flows need no pieces drawn.
plat::ViewWindow* StandInBoardView(plat::Window& frame, app::Chess& document, plat::SettingsStore&, std::string_view,
                                   plat::Point origin) {
    auto* view = plat::CreateOwnedWindow<StandInBoard>([&](StandInBoard& made) {
        return made.Create(
            {&frame, plat::Rect::FromSize(plat::Point{148, 11} + origin, {400, 400}), 0, "", plat::kStyleVisible});
    });
    if (view) view->AttachDocument(&document);
    return view;
}

class FaceGameTest : public ::testing::Test {
protected:
    FaceGameTest() : FaceGameTest(&StandInBoardView) {}
    explicit FaceGameTest(BoardMaker make_board) {
        // The whole test is one flow; the sanitizer build runs it slowly.
        driver.seconds_allowed = 120;
        settings.OpenFile(folder.path() / "settings");
        settings.WriteInt("Preferences/Use Book", 0);
        settings.WriteString("Primary Time Control/Search Type", "Ply");
        settings.WriteInt("Primary Time Control/ply", 2);
        tk::Env().settings = &settings;
        CServerSocket::Port() = server.Port();
        NetEnv().password_key_file = folder.path() / "key";
        NetEnv().play_sound = [this](int id) { sounds.push_back(id); };
        document = std::make_unique<app::Chess>(settings);
        game = std::make_unique<NetworkGame>(*document);
        document->SetNetwork(game.get());
        frame = std::make_unique<NotingFrame>(
            settings, *document, [this, make_board](plat::Window& f, std::string_view line, plat::Point origin) {
                board_view = make_board(f, *document, settings, line, origin);
                return board_view;
            });
        EXPECT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        frame->clock_view()->StopTicking();
        plat::SetMainWindow(frame.get());
        NetEnv().main_window = frame.get();
        NetEnv().face_origin = frame->origin();
        // Network play's notices go to the face, as in the game.
        tk::Env().show_notice = [this](const std::string& text) {
            if (frame && frame->Alive()) frame->ShowMessage(text);
        };
    }
    ~FaceGameTest() override {
        tk::Env().show_notice = nullptr;
        frame.reset();
        document->SetNetwork(nullptr);
        game.reset();
        NetEnv() = NetEnvironment{};
        tk::Env().settings = nullptr;
        CServerSocket::Port() = SERVER_PORT;
    }

    // New game, network: the connect dialog, and the account dialog the
    // first time the name is used.
    void Connect(const std::string& name) {
        driver.On<CNetConnectDlg>("connect dialog", [name](CNetConnectDlg& d) {
            d.SetEditText("IP1", "127.0.0.1");
            d.SetEditText("NAME", name);
            d.Connect();
        });
        if (!registered_) {
            driver.On<CAccountDlg>("account dialog", [](CAccountDlg& d) {
                d.SetEditText("PASS1", "secret");
                d.SetEditText("PASS2", "secret");
                d.OnOkHook();
            });
            registered_ = true;
        }
        document->OnNewGameChoice(app::cmd::kChoiceNetwork);
        ASSERT_TRUE(game->Connected()) << "waiting for: " << driver.waiting_for();
    }
    // bob offers, alice accepts and plays Black.
    void StartGameAsBlack(RemotePlayer& bob) {
        bob.Send(Record(MSG_OFFER, bob.Name(), "alice"));
        driver.On<CNetOfferDlg>("bob's offer", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
        RunUntil([&] { return game->playing() && !NoticeShown(); });
        ASSERT_TRUE(bob.WaitFor(MSG_ACCEPT));
    }
    // Answers the standard box asking `question`, titled with the game's
    // name, with a key.
    void Answer(const std::string& question, KeyPress key) {
        driver.Add(
            "the question " + question,
            [question] {
                auto* box = dynamic_cast<plat::MessageBoxWindow*>(plat::ActiveWindow());
                return box && box->Text() == question;
            },
            [this, key, question] {
                auto* box = dynamic_cast<plat::MessageBoxWindow*>(plat::ActiveWindow());
                EXPECT_EQ(box->Caption(), app::kGameName) << question;
                Type(session, key);
            });
    }
    void RunUntil(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) session.RunFor(10);
        EXPECT_TRUE(done()) << "waiting for: " << driver.waiting_for();
    }
    // Plays "e7e5 ..." from the board as it stands, bob's moves and alice's
    // by turns: bob's sent from his connection, alice's handed to the board
    // view as a legal drop is. Returns once the last has been played and its
    // notices have gone.
    void PlayMoves(RemotePlayer& bob, const std::string& text) {
        const auto moves = test::Moves(text);
        for (size_t i = 0; i < moves.size(); ++i) {
            const auto& [from, to] = moves[i];
            const int played = document->GetMoveLog().Current();
            if (!document->LocalToMove()) {
                bob.SendAndSettle(Record(MSG_MOVE, bob.Name(), "alice", MoveBlock(from, to)));
                RunUntil([&] { return document->GetMoveLog().Current() > played && !NoticeShown(); });
                continue;
            }
            document->SetCurrentMove(engine::UndoableMove(document->GetBoard(), engine::SquareFromText(from.c_str()),
                                                          engine::SquareFromText(to.c_str()), engine::kNoPromotion));
            board_view->Post(plat::msg::kCommand, plat::CommandParam(app::cmd::kUserMove));
            RunUntil([&] { return document->GetMoveLog().Current() > played && !NoticeShown(); });
            // bob answers once the move has reached him: the server takes a
            // move only on its player's turn.
            if (i + 1 < moves.size()) AwaitAlicesMove(bob);
        }
    }
    static void AwaitAlicesMove(RemotePlayer& bob) {
        ASSERT_TRUE(bob.WaitFor(MSG_MOVE, "alice"));
        bob.Forget();
    }
    static bool NoticeShown() { return dynamic_cast<tk::CMessagePopup*>(plat::ActiveWindow()) != nullptr; }

    // What the face shows: the thinking lamps, and the indicator's picture.
    bool LampsLit() const { return frame->blink_view()->IsShown(); }
    bool IndicatorShows(const char* picture) const {
        tk::CSkinImage expected;
        expected.LoadJpegResource(picture);
        const plat::Surface& a = expected.AsSurface();
        const plat::Surface& b = frame->player_view()->picture.AsSurface();
        if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0) return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.At(x, y) != b.At(x, y)) return false;
        return true;
    }
    int Rating() { return settings.ReadInt("rating_alice", 0); }

    TempDir folder;
    plat::HeadlessSession session{{1024, 768}};
    plat::SettingsStore settings;
    testsupport::RunningServer server;
    std::unique_ptr<app::Chess> document;
    std::unique_ptr<NetworkGame> game;
    std::unique_ptr<NotingFrame> frame;
    plat::ViewWindow* board_view = nullptr;
    test::Driver driver;
    std::vector<int> sounds;

private:
    bool registered_ = false;
};

// The opponent's first move arrives while "You play Black" shows: once the
// notice has gone, the face says it is the player's move.
TEST_F(FaceGameTest, TheFirstMoveArrivingDuringYouPlayBlackLeavesThePlayerToMove) {
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    Connect("alice");
    bob.Send(Record(MSG_OFFER, "bob", "alice"));
    driver.On<CNetOfferDlg>("bob's offer", [](CNetOfferDlg& d) { d.OnButton("NET_ACCEPT", 2000); });
    bool sent = false;
    driver.Add(
        "the notice",
        [] {
            auto* notice = dynamic_cast<tk::CMessagePopup*>(plat::ActiveWindow());
            return notice && notice->notice_text == "You play Black";
        },
        [&] {
            ASSERT_TRUE(bob.WaitFor(MSG_ACCEPT));
            bob.SendAndSettle(Record(MSG_MOVE, "bob", "alice", MoveBlock("e2", "e4")));
            sent = true;
        });
    RunUntil([&] { return sent && !NoticeShown() && document->GetMoveLog().Current() == 1; });
    EXPECT_TRUE(document->LocalToMove());
    EXPECT_TRUE(IndicatorShows("blackpl"));
    EXPECT_FALSE(LampsLit());
}

// Each way of leaving a network game for another asks first, then gives the
// game up for both: the opponent is told, the local rating drops, and the
// face shows the game that follows.
TEST_F(FaceGameTest, LeavingANetworkGameAnyWayEndsItForBoth) {
    struct Route {
        const char* what;
        int choice;
        const char* indicator;  // afterwards
        int moves;
    } routes[] = {
        {"new game, White against the engine", app::cmd::kChoiceWhite, "whitepl", 0},
        {"new game, two players", app::cmd::kChoiceTwoPlayers, "whitepl", 0},
        {"new game, Black against the engine", app::cmd::kChoiceBlack, "blackpl", 1},
        {"connect again, then cancel", app::cmd::kChoiceNetwork, "whitepl", 0},
    };
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    bool first = true;
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(Connect("alice"));
        ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
        ASSERT_TRUE(LampsLit()) << "bob is to move";
        const int rating = Rating();
        if (first) {
            // Refused: the game goes on, and bob's move still counts.
            Answer("Interrupt Connection?", kEscape);
            document->OnNewGameChoice(r.choice);
            EXPECT_TRUE(game->playing());
            bob.SendAndSettle(Record(MSG_MOVE, "bob", "alice", MoveBlock("e2", "e4")));
            RunUntil([&] { return document->LocalToMove(); });
            first = false;
        }
        Answer("Interrupt Connection?", kEnter);
        if (r.choice == app::cmd::kChoiceNetwork)
            driver.On<CNetConnectDlg>("connect dialog, cancelled",
                                      [](CNetConnectDlg& d) { d.EndDialog(tk::IDCANCEL); });
        document->OnNewGameChoice(r.choice);
        RunUntil([&] { return driver.done() && document->LocalToMove() && !NoticeShown(); });
        const auto given_up = bob.WaitFor(MSG_GIVE_UP, "alice");
        ASSERT_TRUE(given_up) << "bob was never told";
        EXPECT_EQ(given_up->to, "bob");
        EXPECT_FALSE(game->Connected());
        EXPECT_EQ(game->chat_dialog(), nullptr);
        EXPECT_EQ(Rating(), rating - 2);
        EXPECT_TRUE(document->LocalToMove());
        EXPECT_EQ(document->GetMoveLog().Current(), r.moves);
        EXPECT_TRUE(IndicatorShows(r.indicator));
        EXPECT_FALSE(LampsLit());
        bob.Forget();
    }
}

// A click on a button of the face or of a dialog, by its id or its name.
void ClickButton(plat::HeadlessSession& session, const plat::Window& button) {
    const plat::Rect r = button.ClientRect();
    session.Click(button.ClientToDesktop({r.Width() / 2, r.Height() / 2}));
}

// The routes out of a network game through saving and the position editor
// ask "Interrupt Connection?" before anything opens that can start a game:
// refused, the game goes on; confirmed, it is given up and the editor opens.
// Each route is the player's presses, played as their windows come up; what
// came up is noted in order.
TEST_F(FaceGameTest, RoutesOutThroughThePositionEditorAskFirst) {
    const struct Route {
        const char* what;
        int slots_first;  // "positioncentr": 1 opens the position slots, 0 the editor
        std::vector<const char*> editor_presses;
        KeyPress answer;
        std::vector<std::string> expected;
    } routes[] = {
        {"SAVE_GAME to the editor, START", 0, {"START"}, kEscape, {"question"}},
        {"SAVE_GAME to the slots, GAME_POSITION", 1, {"START"}, kEscape, {"save slots", "question"}},
        {"SAVE_GAME to the editor, QUICLOAD", 0, {"QUICLOAD"}, kEscape, {"question"}},
        {"SAVE_GAME to the editor, LOAD", 0, {"LOAD", "CLOSE"}, kEscape, {"question"}},
        {"confirmed: SAVE_GAME to the editor, START", 0, {"START"}, kEnter, {"question", "editor"}},
    };
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    Connect("alice");
    ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
    const plat::Window* save_button = frame->FindChild(app::cmd::kSaveGameButton);
    ASSERT_NE(save_button, nullptr);
    const int rating = Rating();
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        settings.WriteInt("positioncentr", r.slots_first);
        std::vector<std::string> seen;
        size_t pressed = 0;
        bool over = false;
        std::function<void()> respond = [&] {
            if (over) return;
            plat::Window* active = plat::ActiveWindow();
            if (auto* box = dynamic_cast<plat::MessageBoxWindow*>(active)) {
                seen.push_back(box->Text() == "Interrupt Connection?" ? "question" : box->Text());
                Type(session, r.answer);
            } else if (auto* slots = dynamic_cast<app::CSaveSlotDlg*>(active)) {
                const bool saving = slots->script_name == "saveboard";
                seen.push_back(saving ? "save slots" : "load slots");
                if (saving) {
                    ClickButton(session, *slots->FindButton(std::string_view("GAME_POSITION"), 0));
                } else {
                    slots->EndDialog(tk::IDCANCEL);
                }
            } else if (auto* editor = dynamic_cast<app::CPositionEditDlg*>(active)) {
                seen.push_back("editor");
                const char* press = pressed < r.editor_presses.size() ? r.editor_presses[pressed++] : "CLOSE";
                ClickButton(session, *editor->FindButton(std::string_view(press), 0));
            } else if (dynamic_cast<plat::FileChooser*>(active)) {
                seen.push_back("file dialog");
                Type(session, kEscape);
            }
            driver.Add(
                "the route's next window", [] { return true; }, respond);
        };
        driver.Add(
            "the route's first window", [] { return true; }, respond);
        ClickButton(session, *save_button);
        // Checked between loops only: the route's windows have all closed.
        RunUntil([&] { return !seen.empty(); });
        over = true;
        RunUntil([&] { return driver.done(); });
        EXPECT_EQ(seen, r.expected);
        if (r.answer.key == kEscape.key) {
            EXPECT_TRUE(game->playing());
            EXPECT_EQ(document->GetMoveLog().Current(), 0) << "the game on the board was replaced";
            EXPECT_FALSE(document->LocalToMove()) << "bob is to move";
        } else {
            EXPECT_FALSE(game->Connected());
            EXPECT_TRUE(bob.WaitFor(MSG_GIVE_UP, "alice")) << "bob was never told";
            EXPECT_EQ(Rating(), rating - 2);
            EXPECT_TRUE(document->LocalToMove()) << "the editor's game is the player's";
        }
    }
}

// Exit during a game gives it up too: the opponent is told before the game ends.
TEST_F(FaceGameTest, ExitDuringANetworkGameGivesItUp) {
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    Connect("alice");
    ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
    driver.Add(
        "the exit dialog",
        [] {
            auto* dialog = dynamic_cast<tk::CSkinDialog*>(plat::ActiveWindow());
            return dialog && dialog->script_name == "exit";
        },
        [this] { Type(session, kEnter); });
    frame->Post(plat::msg::kCommand, plat::CommandParam(app::cmd::kExit));
    RunUntil([&] { return !frame->Alive(); });
    EXPECT_TRUE(bob.WaitFor(MSG_GIVE_UP, "alice"));
    EXPECT_EQ(Rating(), -2);
}

// The keys in a network game: Ctrl+S reminds bob, Ctrl+M writes to him,
// the hint key is refused, and Ctrl+R gives up after asking; both sides
// see the result.
TEST_F(FaceGameTest, KeysInANetworkGame) {
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    Connect("alice");
    ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
    // The chat window took the keys when it opened; the player clicks the board.
    session.Click(frame->origin() + plat::Point{300, 300});

    Type(session, kCtrlS);  // bob is to move: the server passes it on
    RunUntil([&] { return bob.Has(MSG_REMIND, "alice"); });

    const size_t shown = frame->notices.size();
    Type(session, kBackspace);
    RunUntil([&] { return frame->notices.size() > shown && !NoticeShown(); });
    EXPECT_EQ(frame->notices.back(), "Disable in Network Game");
    EXPECT_FALSE(document->HintShown());

    driver.On<CSendMessageDlg>("message dialog", [](CSendMessageDlg& d) {
        d.SetEditText("EDIT1", "your move");
        d.Send(plat::msg::kCommand, plat::CommandParam(2001),
               static_cast<intptr_t>(d.FindButton(std::string_view("SEND"), 0)->Handle()));
    });
    Type(session, kCtrlM);
    RunUntil([&] { return driver.done(); });
    const auto line = bob.WaitFor(MSG_CHAT, "alice");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->to, "bob");
    EXPECT_EQ(line->payload, std::string("your move\0", 10));

    const int rating = Rating();
    Answer("Give up?", kEscape);
    Type(session, kCtrlR);
    RunUntil([&] { return driver.done(); });
    EXPECT_TRUE(game->playing()) << "Cancel gave up";
    Answer("Give up?", kEnter);
    Type(session, kCtrlR);
    RunUntil([&] { return driver.done() && !game->playing(); });
    EXPECT_TRUE(bob.WaitFor(MSG_GIVE_UP, "alice"));
    EXPECT_EQ(Rating(), rating - 2);
    EXPECT_TRUE(game->Connected()) << "giving up leaves the lobby open";
    EXPECT_FALSE(LampsLit());
    // The server counted the game for both: bob's next list says so.
    EXPECT_TRUE(bob.WaitFor([](const PeerRecord& r) {
        return r.kind == MSG_LOGIN && r.payload.find("alice(-2)") != std::string::npos &&
               r.payload.find("bob(2)") != std::string::npos;
    }));
}

// alice gives check, and bob's answer arrives while "Check!" shows: once the
// notice has gone, the face shows alice to move, as she is.
TEST_F(FaceGameTest, AReplyArrivingDuringCheckLeavesThePlayerToMove) {
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    Connect("alice");
    ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
    PlayMoves(bob, "f2f3 e7e5 a2a3");
    driver.Add(
        "Check!",
        [] {
            auto* notice = dynamic_cast<tk::CMessagePopup*>(plat::ActiveWindow());
            return notice && notice->notice_text == "Check!";
        },
        [&] {
            AwaitAlicesMove(bob);
            bob.SendAndSettle(Record(MSG_MOVE, "bob", "alice", MoveBlock("g2", "g3")));
        });
    PlayMoves(bob, "d8h4");
    RunUntil([&] { return driver.done() && document->GetMoveLog().Current() == 5 && !NoticeShown(); });
    EXPECT_TRUE(document->LocalToMove());
    EXPECT_TRUE(IndicatorShows("blackpl"));
    EXPECT_FALSE(LampsLit());
}

// Every end of a network game stops alice's clock, as the end of a game
// against the engine does: nobody can lose on time after it.
TEST_F(FaceGameTest, EveryEndOfANetworkGameStopsTheClock) {
    const struct End {
        const char* what;
        const char* moves;  // from the start, bob (White) first
        std::function<void(RemotePlayer&)> end;
    } ends[] = {
        {"alice gives up", "e2e4",
         [this](RemotePlayer&) {
             // The chat window took the keys when it opened; the player clicks the board.
             session.Click(frame->origin() + plat::Point{300, 300});
             Answer("Give up?", kEnter);
             Type(session, kCtrlR);
         }},
        {"bob gives up", "e2e4 e7e5",
         [](RemotePlayer& bob) { bob.SendAndSettle(Record(MSG_GIVE_UP, bob.Name(), "alice")); }},
        {"alice mates", "f2f3 e7e5 g2g4 d8h4", nullptr},
        {"bob mates", "e2e4 e7e5 f1c4 b8c6 d1h5 g8f6 h5f7", nullptr},
        {"stalemate", "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6",
         nullptr},
        // Last: the server is gone for the rest of the test.
        {"the connection drops", "e2e4", [this](RemotePlayer&) { server.StopServer(); }},
    };
    Connect("alice");
    // A fresh opponent for each game; they stay until the end, so that none
    // leaves a game the server still counts.
    std::vector<std::unique_ptr<RemotePlayer>> opponents;
    for (const End& e : ends) {
        SCOPED_TRACE(e.what);
        opponents.push_back(std::make_unique<RemotePlayer>(server.Port(), "bob" + std::to_string(opponents.size())));
        RemotePlayer& bob = *opponents.back();
        ASSERT_TRUE(bob.LoggedIn());
        ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
        ASSERT_TRUE(document->GameClock().IsRunning());
        PlayMoves(bob, e.moves);
        if (e.end) e.end(bob);
        RunUntil([&] { return driver.done() && !game->playing() && !NoticeShown(); });
        EXPECT_FALSE(document->GameClock().IsRunning());
    }
    EXPECT_FALSE(game->Connected());
}

// The game's own board view with the delivered skins, read from the folder
// the game runs from.
plat::ViewWindow* GameBoardView(plat::Window& frame, app::Chess& document, plat::SettingsStore& settings,
                                std::string_view line, plat::Point origin) {
    plat::CurrentDirectoryGuard back;
    plat::SetCurrentDirectory(QV_RUN_DIR);
    return app::Display::CreateForFrame(&settings, frame, document, line, origin);
}

// A network game on the perspective board, which the lobby's chat window
// shares the face with.
class BoardBesideChatTest : public FaceGameTest {
protected:
    BoardBesideChatTest() : FaceGameTest(&GameBoardView) {}

    app::Display& Board() const { return *dynamic_cast<app::Display*>(frame->board_view()); }

    plat::Point Centre(engine::Square square) const {
        tk::Point p;
        Board().SquareToPoint(square, p);
        return Board().ClientToDesktop(p);
    }
    // The screen area a piece standing on the square covers, the tallest of
    // them, at the scale its row is drawn with.
    plat::Rect PieceArea(engine::Square square) const {
        const app::Display& board = Board();
        tk::Point centre;
        board.SquareToPoint(square, centre);
        const int row = board.IsTurned() ? 7 - square.Value() / 8 : square.Value() / 8;  // from the far edge
        const double s = board.piece_scale_far + (board.piece_scale_near - board.piece_scale_far) * (row + 0.5) / 8;
        plat::Rect area = plat::Rect::FromSize(centre, {1, 1});
        for (const app::CPieceSprite& sprite : board.sprites) {
            tk::Rect box;
            sprite.GetBounds3D(box, centre, s, s, false, false);
            area = area.Union(box);
        }
        return area.Offset(board.ClientToDesktop({0, 0}));
    }
    // Squares where another window shows over the board or its pieces.
    std::vector<int> CoveredSquares() const {
        std::vector<int> covered;
        for (int sq = 0; sq < 64; ++sq) {
            const plat::Rect area = PieceArea(engine::Square(sq));
            bool hidden = false;
            for (int y = area.top; y < area.bottom && !hidden; ++y)
                for (int x = area.left; x < area.right && !hidden; ++x) hidden = plat::WindowAt({x, y}) != &Board();
            if (hidden) covered.push_back(sq);
        }
        return covered;
    }

    // alice drags her piece; the move is played and goes to bob.
    void DragMove(const std::string& from, const std::string& to) {
        SCOPED_TRACE("alice drags " + from + "-" + to);
        const int before = document->GetMoveLog().Current();
        const plat::Point start = Centre(engine::SquareFromText(from.c_str())),
                          end = Centre(engine::SquareFromText(to.c_str()));
        session.Press(start);
        session.MoveMouse(start + plat::Point{(end.x - start.x) / 2, (end.y - start.y) / 2});
        session.MoveMouse(end);
        session.Release(end);
        RunUntil([&] { return document->GetMoveLog().Current() == before + 1 && !NoticeShown(); });
    }
    // bob's move arrives; alice is to move again.
    void RemoteMove(RemotePlayer& bob, const std::string& from, const std::string& to) {
        bob.SendAndSettle(Record(MSG_MOVE, "bob", "alice", MoveBlock(from, to)));
        RunUntil([&] { return document->LocalToMove() && !NoticeShown(); });
    }
    // Each side's queen takes the pawn and the knight on the other's king's
    // side, then the rook beside it: a piece picked up on the back rank and
    // dropped there. No move gives check.
    static constexpr const char* kQueensRaid = "e2e4 e7e5 d1h5 d8h4 h5h7 h4h2 h7g8 h2g1 g8h8 g1h1";
};

// Playing either colour, every square of the board and the piece on it
// shows beside the chat window, and alice's queen is dragged onto bob's
// back rank and along it.
TEST_F(BoardBesideChatTest, EverySquareShowsAndTheBackRankIsPlayableForBothColours) {
    RemotePlayer bob(server.Port(), "bob");
    ASSERT_TRUE(bob.LoggedIn());
    for (const engine::Side alice_side : {engine::kWhite, engine::kBlack}) {
        SCOPED_TRACE(alice_side == engine::kWhite ? "alice plays White" : "alice plays Black");
        ASSERT_NO_FATAL_FAILURE(Connect("alice"));
        if (alice_side == engine::kWhite) {
            driver.On<CNetAnswerDlg>("bob accepting", [&](CNetAnswerDlg&) {
                ASSERT_TRUE(bob.WaitFor(MSG_OFFER, "alice"));
                bob.Send(Record(MSG_ACCEPT, "bob", "alice"));
            });
            game->OfferGameTo("bob");
            RunUntil([&] { return game->playing() && !NoticeShown(); });
        } else {
            ASSERT_NO_FATAL_FAILURE(StartGameAsBlack(bob));
        }
        bob.Forget();
        const CChatDialog* chat = game->chat_dialog();
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(chat->IsShown());
        ASSERT_FALSE(Board().Is2D());
        EXPECT_EQ(Board().IsTurned(), alice_side == engine::kBlack);
        // Whole on the face, not pushed off it.
        const plat::Rect face = plat::Rect::FromSize(frame->origin(), {800, 600});
        EXPECT_EQ(probe::ScreenRect(*chat).Intersect(face), probe::ScreenRect(*chat));
        EXPECT_EQ(CoveredSquares(), std::vector<int>{});
        std::filesystem::create_directories(QV_BUILD_DIR "/gallery");
        EXPECT_TRUE(session.SaveScreenshot(std::string(QV_BUILD_DIR) + "/gallery/net_board_beside_chat_" +
                                           (alice_side == engine::kWhite ? "white" : "black") + ".png"));

        // The raid ends with alice's queen taking bob's rook.
        const auto raid = test::Moves(kQueensRaid);
        const size_t plies = alice_side == engine::kWhite ? raid.size() - 1 : raid.size();
        for (size_t ply = 0; ply < plies; ++ply) {
            const auto& [from, to] = raid[ply];
            if (document->LocalToMove())
                ASSERT_NO_FATAL_FAILURE(DragMove(from, to));
            else
                ASSERT_NO_FATAL_FAILURE(RemoteMove(bob, from, to));
        }
        const engine::Square rooks_square = engine::SquareFromText(alice_side == engine::kWhite ? "h8" : "h1");
        EXPECT_EQ(document->GetBoard().PieceAt(rooks_square).Code(),
                  engine::Piece::Make(engine::kQueen, alice_side).Code());

        Answer("Interrupt Connection?", kEnter);
        document->OnNewGameChoice(app::cmd::kChoiceTwoPlayers);
        RunUntil([&] { return driver.done() && !game->Connected() && !NoticeShown(); });
        bob.Forget();
    }
}

}  // namespace
}  // namespace net
