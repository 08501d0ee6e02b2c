/*
 * Runs whole logins through game.Connect() against a scripted peer and checks the records sent,
 * the notices shown and the state left behind. LogIn, TypePassword and the driver's steps only
 * queue answers for dialogs that are not open yet, so a test sets them up, in the order the
 * dialogs will come, before it connects. The peer's script must match that order from the other
 * side.
 */
#include <gtest/gtest.h>

#include "net/password_store.h"
#include "net_fixture.h"
#include "platform/secrets/secret_box.h"
#include "wire_bytes.h"

namespace net {
namespace {

using Strings = std::vector<std::string>;

struct LoginTest : test::NetFixture {};

TEST_F(LoginTest, RegistrationThenAWrongPasswordAskedAgainOnTheSameConnection) {
    std::vector<test::PeerRecord> seen;
    peer.Serve([&](plat::TcpConnection& c) {
        auto first = test::ReadPeerRecord(c);
        if (!first) return;
        seen.push_back(*first);
        c.WriteAll(test::Record(MSG_PASSWORD_REQUIRED, "", "abc"));
        auto second = test::ReadPeerRecord(c);
        if (!second) return;
        seen.push_back(*second);
        c.WriteAll(test::TextRecord(MSG_LOGIN, "", "abd", "abd(0)1\nbob(1500)1\ncarl(1200)0\n"));
        // Waiting for one more byte keeps this handler, and with it the connection, from ending
        // while the client takes in the reply.
        test::ReadExactly(c, 1, 3000);
    });
    LogIn("abc");
    driver.On<CAccountDlg>("passwords masked", [](CAccountDlg& d) {
        for (const auto& edit : d.edits) EXPECT_EQ(edit->Masked(), edit->name != "NAME") << edit->name;
        d.OnOkHook();  // both empty: refused, the dialog stays
        EXPECT_TRUE(plat::InModalLoop(d));
    });
    TypePassword("first");          // no password stored yet: asked before connecting
    TypePassword("second", "abd");  // the server wants another: asked again, with another name
    game.Connect();
    ASSERT_TRUE(driver.done()) << driver.waiting_for();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, MSG_LOGIN);
    EXPECT_EQ(seen[0].from, "abc");
    // The length is given because the zero byte belongs to the payload: five letters plus 1 make
    // 6, and a plain literal would stop before it.
    EXPECT_EQ(seen[0].payload, std::string("first\0", 6));
    EXPECT_EQ(seen[1].from, "abd");
    EXPECT_EQ(seen[1].payload, std::string("second\0", 7));
    EXPECT_EQ(driver.notices, Strings{"Wrong name abc"});
    EXPECT_TRUE(game.Connected());
    EXPECT_EQ(doc.LocalName(), "abd");
    EXPECT_EQ(doc.GetGameMode(), app::kNetworkGame);
    EXPECT_FALSE(doc.LocalToMove());
    // The list names three players; the client's own line, abd, is taken out.
    EXPECT_EQ(doc.Players(), (Strings{"bob(1500)1", "carl(1200)0"}));
    ASSERT_NE(game.chat_dialog(), nullptr);
    EXPECT_EQ(game.chat_dialog()->players_view()->rows.size(), 2u);
    // Kept sealed, never in the clear, and read back.
    for (const char* name : {"passabc", "passabd"})
        EXPECT_TRUE(plat::SecretBox::IsSealed(settings.ReadString(name, ""))) << name;
    EXPECT_EQ(ReadPassword("abd"), "second");
    // The name typed at the start is the one remembered, not the one from the second password
    // dialog.
    EXPECT_EQ(settings.ReadString("netip\\name", ""), "abc");
    EXPECT_EQ(settings.ReadString("netip\\ip", ""), "127.0.0.1");
}

TEST_F(LoginTest, AStoredPlainPasswordIsUsedAndSealed) {
    // Plain text under pass plus the name. No password answer is queued, because a stored password
    // is used without asking.
    settings.WriteString("passabc", "legacy");
    std::string payload;
    peer.Serve([&](plat::TcpConnection& c) {
        if (auto login = test::ReadPeerRecord(c)) payload = login->payload;
        c.WriteAll(test::TextRecord(MSG_LOGIN, "", "abc", "abc(3)1\n"));
        test::ReadExactly(c, 1, 3000);
    });
    LogIn("abc");
    game.Connect();
    EXPECT_EQ(payload, std::string("legacy\0", 7));
    EXPECT_TRUE(plat::SecretBox::IsSealed(settings.ReadString("passabc", "")));
    EXPECT_EQ(ReadPassword("abc"), "legacy");
    EXPECT_TRUE(doc.Players().empty());
}

TEST_F(LoginTest, RefusedNamesAndFailuresLeaveTheDialogOpenOrEndIt) {
    StorePassword("abc", "pw");
    peer.Serve(
        [&](plat::TcpConnection& c) {
            if (test::ReadPeerRecord(c)) c.WriteAll(test::Record(MSG_WRONG_NAME, "", "abc"));
            test::ReadExactly(c, 1, 3000);  // the client reconnects: this connection ends
        },
        1);
    LogIn("x=y");  // refused before any connection
    LogIn("abc");  // wrong name: the dialog stays
    // Two notices mean that both the '=' and the wrong name have been answered; only then may the
    // port change, or the second login would miss the peer.
    driver.Add(
        "after the refusal", [&] { return driver.notices.size() == 2; },
        [&] {
            // The listener closes when the lambda returns, which leaves a port number that nobody
            // listens on.
            CServerSocket::Port() = [] {
                plat::TcpListener closed;
                closed.Listen();
                return closed.Port();
            }();
        });
    LogIn("abc");  // nobody listens now
    driver.On<CNetConnectDlg>("cancel", [](CNetConnectDlg& d) { d.OnCancelHook(); });
    // Set beforehand so that kTwoPlayers at the end shows a change made by the failed attempt.
    doc.SetGameMode(app::kNetworkGame);
    game.Connect();
    ASSERT_TRUE(driver.done()) << driver.waiting_for();
    EXPECT_EQ(driver.notices, (Strings{"'=' in name", "Wrong name abc", "Cant establish connection"}));
    EXPECT_FALSE(game.Connected());
    // Nobody to play: both sides move on this board.
    EXPECT_EQ(doc.GetGameMode(), app::kTwoPlayers);
    EXPECT_TRUE(doc.LocalToMove());
}

}  // namespace
}  // namespace net
