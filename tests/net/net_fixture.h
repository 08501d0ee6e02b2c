/*
 * Lets tests play through a network game unattended. A timer-driven driver does the clicking
 * inside whatever loop the client is running, and the fixture replaces the environment's
 * questions, sounds and notices with recorders. Steps are queued first and the client call that
 * needs them is made afterwards, because they run only while a loop dispatches the driver's timer.
 * The fixture changes global state (port, key file, hooks), so its destructor has to put the
 * network part back for the next test. The free functions at the end serve the other side of the
 * wire: they build move blocks and read records in a scripted peer.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/document/chess.h"
#include "fake_peer.h"
#include "net/net_dialog.h"
#include "net/net_environment.h"
#include "net/network_game.h"
#include "platform/ui/input_state.h"
#include "ui_fixture.h"
#include "wire_bytes.h"

namespace net::test {

// The server dialogs' scripts, with plain pictures for every face and button.
inline void AddNetworkDialogs(tk::test::UiTest& ui, tk::test::TestResources& resources,
                              const std::function<void(const std::string&, int, int)>& face,
                              const std::function<void(const std::string&, int, int)>& button) {
    (void)ui;
    // Each pair is a script name and its text, with \r\n ending each script line. The ids matter
    // to the code below: 2000 is the closing button of both net_error and dnt_agree, and Driver
    // ends those dialogs with that number.
    const std::pair<const char*, const char*> scripts[] = {
        {"net_error",
         "face ERROR_MSG 200 238\r\nstatic msg 20 48 380 70 236 226 200\r\njbut closecancel 2000 156 84\r\n"},
        {"net_ip",
         "face NET_IP 180 200\r\nedit NAME 0 2002 116 52 318 70 236 226 200 14 10 7\r\n"
         "edit IP1 0 2003 116 84 318 102 236 226 200 14 10 7\r\njbut SERV_LIST 2004 328 80\r\n"
         "jbut CONNECT 2000 122 124\r\njbut NET_CANCEL 2001 228 124\r\n"},
        {"registerdlg",
         "face RegisterDlg 200 190\r\nedit NAME 0 2001 126 52 350 70 236 226 200 14 10 7\r\n"
         "edit PASS1 0 2002 126 84 350 102 236 226 200 14 10 7\r\n"
         "edit PASS2 0 2003 126 116 350 134 236 226 200 14 10 7\r\n"
         "jbut NETMSG_OK 2004 106 154\r\njbut NET_CANCEL 2005 206 154\r\n"},
        {"net_new",
         "face NET_NEW 200 220\r\nstatic msg 20 46 380 68 236 226 200\r\njbut NET_ACCEPT 2000 52 108\r\n"
         "jbut DONT_ACCEPT 2001 152 108\r\njbut NETNEW_CANCEL 2002 252 108\r\n"},
        {"send_message",
         "face SEND_MESSAGE 190 230\r\njbut CLOSECANCEL 2000 212 86\r\njbut SEND 2001 112 86\r\n"
         "jbut REPLY 2002 316 86\r\nedit EDIT1 0 2001 24 50 396 70 236 226 200 14 10 7\r\n"},
        {"dnt_agree", "face DNT_AGREE_MSG 220 240\r\njbut NETMSG_OK 2000 136 76\r\n"},
        {"chatdlg",
         "face CHATDLG 148 11\r\njbut check TOP20 2000 13 3\r\njbut check STATISTIC 2001 86 3\r\n"
         "jbut check NEWS 2002 167 3\r\njbut check CHAT 2003 232 3\r\njbut check NAME 2004 346 3\r\n"
         "jbut check RATING 2005 423 3\r\njbut check ONE 2006 316 4\r\n"
         "view chatfield 13 24 312 159 244 156 4 0 8 65 SLIDER 316 24 331 159\r\n"
         "view players 346 24 482 183 244 156 4 0 8 65 SLIDER 486 24 501 183 netgame sendmessage\r\n"
         "edit chatmessage 0 2007 46 166 331 182 236 226 200 14 10 7\r\n"},
        {"servlist",
         "face NETSERV 210 170\r\nlistbox 22 65 222 197 5 13 75 180 181 52 153 136 127 186 31 57 "
         "SCROLL_BAR 228 65 246 199\r\njbut ADD 2000 262 65\r\njbut DEL 2001 262 93\r\n"
         "jbut REN 2002 262 121\r\njbut USE 2003 262 149\r\njbut SERVCANCEL 2004 262 185\r\n"},
        {"netoptions",
         "face netoptions 210 170\r\njbut radio RADIO_RAND 2000 70 48\r\n"
         "jbut radio RADIO_WAIT 2001 70 70\r\njbut radio RADIO_SELECT 2002 70 92\r\n"
         "edit RATING 0 2007 116 122 336 140 236 226 200 14 10 7\r\n"
         "edit OPPONENT 1 2007 116 152 196 170 236 226 200 14 10 7\r\njbut RESET 2004 206 148\r\n"
         "jbut SOK 2005 92 194\r\njbut SCANCEL 2006 200 194\r\n"},
    };
    for (const auto& [name, text] : scripts) resources.AddScript(name, text);
    for (const char* name :
         {"ERROR_MSG", "NET_IP", "RegisterDlg", "NET_NEW", "SEND_MESSAGE", "DNT_AGREE_MSG", "NETSERV", "netoptions"})
        face(name, 420, 240);
    // The chat script places its players slider as far as x = 501, y = 183, so this face is larger
    // than the 420 wide one used for the others.
    face("CHATDLG", 510, 190);
    face("SLIDER", 14, 20);
    face("SCROLL_BAR", 16, 6);
    face("netgame", 9, 9);
    face("sendmessage", 9, 9);
    for (const char* name :
         {"closecancel",   "SERV_LIST",  "CONNECT",    "NET_CANCEL",   "NETMSG_OK", "NET_ACCEPT", "DONT_ACCEPT",
          "NETNEW_CANCEL", "SEND",       "REPLY",      "TOP20",        "STATISTIC", "NEWS",       "CHAT",
          "NAME",          "RATING",     "ONE",        "ADD",          "DEL",       "REN",        "USE",
          "SERVCANCEL",    "RADIO_RAND", "RADIO_WAIT", "RADIO_SELECT", "RESET",     "SOK",        "SCANCEL"})
        button(name, 60, 18);
}

// Runs steps inside whatever loop is running: each step waits until its
// condition holds. Network notices and refusal notices are closed and
// recorded as they appear.
class Driver : public plat::Window {
public:
    // The text names the step in a stall report, ready is polled on timer ticks and may run many
    // times, and act runs once.
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // A one-pixel window is enough, since it is there to own the timer. The clock starts here, so
    // the time allowed covers the driver's whole life and not a single step.
    Driver() {
        Create(plat::WindowParams(nullptr, tk::Rect{0, 0, 1, 1}, 0, "driver", 0));
        StartTimer(1, 5, [this](plat::Window&, int) { Tick(); });
        started_ = std::chrono::steady_clock::now();
    }
    // Steps run strictly in the order added: one whose condition already holds still waits behind
    // the front one.
    void Add(std::string what, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    // A step that waits for a dialog of type D to be the active window.
    template <typename D>
    void On(std::string what, std::function<void(D&)> act) {
        // The active window is looked up again in act. Tick calls ready and act directly after
        // each other, so the second cast finds the same dialog.
        Add(
            std::move(what), [] { return dynamic_cast<D*>(plat::ActiveWindow()) != nullptr; },
            [act] { act(*dynamic_cast<D*>(plat::ActiveWindow())); });
    }
    // Turns true when the last step is taken off the queue, which is before its action has
    // finished, and also after a stall, which empties the queue.
    bool done() const { return steps_.empty(); }
    std::string waiting_for() const { return steps_.empty() ? "" : steps_.front().what; }

    // Holds, in order of appearance, the text of each network error and the word "dnt_agree" for
    // each refusal.
    std::vector<std::string> notices;
    // Network notices and refusals are closed and recorded as they appear.
    bool close_notices = true;
    // Set to make the driver give up: a loop that never ends fails the test.
    int seconds_allowed = 20;

private:
    // One tick does one thing: report a stall, close a notice, or run a single step. Closing a
    // notice returns early, so the next step's condition is tested on a later tick.
    void Tick() {
        if (stalled_) return;
        if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(seconds_allowed)) {
            stalled_ = true;
            // The name of the waiting step must be read before the queue is cleared, as
            // waiting_for() looks at the front.
            ADD_FAILURE() << "the flow stalled waiting for: " << waiting_for();
            steps_.clear();
            // Ending the active dialog lets the call blocked in its loop return. The code -98
            // differs from the 2000 of an ordinary close.
            if (auto* top = dynamic_cast<tk::CSkinDialog*>(plat::ActiveWindow())) top->EndDialog(-98);
            return;
        }
        // With close_notices off, active is null, both casts below give null and the tick goes on
        // to the steps, so a test can handle the notices with steps of its own.
        plat::Window* active = close_notices ? plat::ActiveWindow() : nullptr;
        if (auto* error = dynamic_cast<CNetErrorDlg*>(active)) {
            notices.push_back(error->text());
            error->EndDialog(2000);
            return;
        }
        // A refusal is told apart by its script name, as the cast to the general dialog class
        // would match other dialogs too.
        if (auto* plain = dynamic_cast<tk::CSkinDialog*>(active); plain && plain->script_name == "dnt_agree") {
            notices.push_back("dnt_agree");
            plain->EndDialog(2000);
            return;
        }
        if (!steps_.empty() && steps_.front().ready()) {
            // The step leaves the queue before it acts. An action may open a dialog with its own
            // loop, where Tick runs again; a step still at the front would then run a second time.
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step.act();
        }
    }
    std::deque<Step> steps_;
    std::chrono::steady_clock::time_point started_;
    bool stalled_ = false;
};

// One player's game with its network side, a scripted server on loopback
// and recorded notices, questions and sounds.
class NetFixture : public tk::test::UiTest {
protected:
    NetFixture() {
        AddNetworkDialogs(
            *this, resources, [this](const std::string& n, int w, int h) { AddFace(n, w, h); },
            [this](const std::string& n, int w, int h) { AddButtonPictures(n, w, h); });
        // Sends the client to the scripted peer. A derived fixture's constructor runs later and
        // may set another port.
        CServerSocket::Port() = peer.Port();
        // Process id and test name make the file name differ between tests running side by side,
        // so they don't share a key.
        NetEnv().password_key_file =
            std::filesystem::temp_directory_path() / ("qv_net_key_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The reply is read when the question comes, so a test may change answer between
        // questions.
        NetEnv().ask = [this](const std::string& text, plat::MessageBoxButtons) {
            questions.push_back(text);
            return answer;
        };
        NetEnv().play_sound = [this](int id) { sounds.push_back(id); };
        tk::Env().show_notice = [this](const std::string& text) { popups.push_back(text); };
        // The game was built with a reference to the document; this gives the document its way
        // back to the game.
        doc.SetNetwork(&game);
    }
    // The connection is closed and the loop run briefly before the peer is joined, so that a peer
    // still reading can see the end of the stream.
    ~NetFixture() override {
        game.CloseConnection();
        session.RunFor(20);
        peer.Join();
        // The path is kept in NetEnv(), so the file has to be removed before the environment is
        // reset.
        std::filesystem::remove(NetEnv().password_key_file);
        NetEnv() = NetEnvironment{};
        CServerSocket::Port() = SERVER_PORT;
    }

    // The connect dialog's steps: host, name, then connect.
    void LogIn(const std::string& name) {
        // Only queues the step; it acts once the client has opened the dialog. The name is copied
        // into the lambda because it is used after this function has returned.
        driver.On<CNetConnectDlg>("connect dialog", [name](CNetConnectDlg& d) {
            d.SetEditText("IP1", "127.0.0.1");
            d.SetEditText("NAME", name);
            d.Connect();
        });
    }
    void TypePassword(const std::string& password, const std::string& name = "") {
        // An empty name leaves the dialog's own NAME text alone. Both password fields get the same
        // text.
        driver.On<CAccountDlg>("account dialog", [password, name](CAccountDlg& d) {
            if (!name.empty()) d.SetEditText("NAME", name);
            d.SetEditText("PASS1", password);
            d.SetEditText("PASS2", password);
            d.OnOkHook();
        });
    }

    // The order of declaration counts: game is built from doc and must follow it, and destruction
    // runs the other way round.
    FakePeer peer;
    app::Chess doc{settings};
    NetworkGame game{doc};
    Driver driver;
    bool answer = true;
    std::vector<std::string> questions, popups;
    std::vector<int> sounds;
};

}  // namespace net::test

namespace net::test {

// Square number from "e2": a8 = 0 ... h1 = 63.
inline int SquareOf(std::string_view name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

// A move block as a peer sends it: only squares and promotion filled.
inline std::string MoveBlock(std::string_view from, std::string_view to, int promotion = 7) {
    // For "e2" to "e4" byte 4 becomes (8 - 2) * 8 + 4 = 52 and byte 5 becomes (8 - 4) * 8 + 4 =
    // 36. Bytes other than 4, 5 and 8 stay zero.
    std::string block(17, '\0');
    block[4] = static_cast<char>(SquareOf(from));
    block[5] = static_cast<char>(SquareOf(to));
    block[8] = static_cast<char>(promotion);
    return block;
}

// The server's side of a login: reads it and answers with a player list.
inline bool AcceptLogin(plat::TcpConnection& c, const std::string& list) {
    // The first record must be the login: another kind, or a failed read, gives false and sends
    // nothing. The answer is addressed to the name the client logged in with.
    auto login = ReadPeerRecord(c);
    if (!login || login->kind != MSG_LOGIN) return false;
    return c.WriteAll(TextRecord(MSG_LOGIN, "", login->from, list));
}

// "f2f3 e7e5" as (from, to) pairs.
inline std::vector<std::pair<std::string, std::string>> Moves(const std::string& text) {
    // "f2f3" gives ("f2", "f3"). Characters after the fourth are dropped, so a promotion letter
    // would be lost.
    std::vector<std::pair<std::string, std::string>> moves;
    std::istringstream in(text);
    std::string m;
    while (in >> m) moves.emplace_back(m.substr(0, 2), m.substr(2, 2));
    return moves;
}

// Reads records until one of `kind` arrives (others are skipped).
inline std::optional<PeerRecord> AwaitKind(plat::TcpConnection& c, int32_t kind, int timeout_ms = 5000) {
    // The timeout applies to each read, so skipped records can stretch the total wait beyond it.
    // Skipped records are gone, which means successive calls must ask for kinds in the order they
    // arrive.
    while (auto r = ReadPeerRecord(c, timeout_ms))
        if (r->kind == kind) return r;
    return std::nullopt;
}

}  // namespace net::test
