/*
 * Drops the server connection at a chosen moment of network play and checks what the player is
 * told. The peer's script brings the client to that moment, then blocks on a signal; the driver
 * raises it once the wanted window is up, and the script's return ends the connection. The test
 * then runs the session until the game notices, and checks the notices and the state left behind.
 */
#include <gtest/gtest.h>

#include "net/offer_dialogs.h"
#include "net/password_store.h"
#include "net_fixture.h"
#include "wire_bytes.h"

namespace net {
namespace {

using Strings = std::vector<std::string>;

// Where the server goes away: which dialog is open then.
enum class OpenDialog { kConnect, kOffer, kAnswer, kMessage, kNone };

// The text in `what` also becomes the test's name suffix, so it must be unique and hold only
// letters, digits or underscores.
struct LossCase {
    const char* what;
    OpenDialog open;
    friend void PrintTo(const LossCase& c, std::ostream* out) { *out << c.what; }
};

struct ConnectionLossTest : test::NetFixture, ::testing::WithParamInterface<LossCase> {};

// False when no window is active, since dynamic_cast of a null pointer gives null.
template <typename Dialog>
bool Shown() {
    return dynamic_cast<Dialog*>(plat::ActiveWindow()) != nullptr;
}

TEST_P(ConnectionLossTest, TheOpenDialogSaysSoOnceAndTheGameLeavesTheServer) {
    const LossCase c = GetParam();
    StorePassword("abc", "pw");
    // The server goes once the game shows the dialog.
    test::Signal dialog_open;
    // The script must not return before the signal, or the loss could come before the dialog under
    // test is open.
    peer.Serve([&](plat::TcpConnection& s) {
        if (c.open == OpenDialog::kConnect) {
            test::ReadPeerRecord(s);  // the login, never answered
            dialog_open.Wait();
            return;
        }
        if (!test::AcceptLogin(s, "bob(1)1\n")) return;
        if (c.open == OpenDialog::kOffer) s.WriteAll(test::Record(MSG_OFFER, "bob", "abc"));
        // The answer dialog follows an offer made by the player, so the peer first waits for that
        // offer to arrive.
        if (c.open == OpenDialog::kAnswer) test::AwaitKind(s, MSG_OFFER);
        dialog_open.Wait();
    });
    LogIn("abc");
    // Queues a driver step that waits for the window and then lets the peer go.
    auto when_shown = [&](const char* what, std::function<bool()> shown) {
        driver.Add(what, std::move(shown), [&] { dialog_open.Raise(); });
    };
    // The steps are queued before Connect is called, so they are ready for the dialogs it brings
    // up.
    switch (c.open) {
    case OpenDialog::kConnect: when_shown("login sent", Shown<CNetConnectDlg>); break;
    case OpenDialog::kOffer: when_shown("offer", Shown<CNetOfferDlg>); break;
    case OpenDialog::kAnswer:
        // Through the players pane: the window goes while its click runs.
        driver.Add(
            "offer", [&] { return game.chat_dialog() != nullptr; },
            [&] {
                // Aims 4 pixels into the offer column and halfway down the top row, where bob, the
                // only player listed, stands.
                CPlayersView* pane = game.chat_dialog()->players_view();
                session.Click(pane->ClientToDesktop({CPlayersView::kOfferLeft + 4, pane->row_height() / 2}));
            });
        when_shown("answer", Shown<CNetAnswerDlg>);
        break;
    case OpenDialog::kMessage:
        driver.Add(
            "message", [&] { return game.chat_dialog() != nullptr; }, [&] { game.SendPrivateMessage(); });
        when_shown("message", Shown<CSendMessageDlg>);
        break;
    case OpenDialog::kNone: when_shown("lobby", [&] { return game.chat_dialog() != nullptr; }); break;
    }
    game.Connect();
    // The 20-second limit turns a loss that goes unnoticed into a failed check instead of an
    // endless loop.
    const auto start = std::chrono::steady_clock::now();
    while (game.Connected() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) session.RunFor(10);
    // Runs on a little, so that a second notice would be caught by the comparison below.
    session.RunFor(100);
    EXPECT_FALSE(game.Connected());
    EXPECT_EQ(game.chat_dialog(), nullptr);
    // A connect that fails leaves both sides to move here; a lost lobby leaves nobody to move.
    EXPECT_EQ(doc.LocalToMove(), c.open == OpenDialog::kConnect);
    if (c.open == OpenDialog::kNone)
        EXPECT_TRUE(driver.notices.empty());
    else
        EXPECT_EQ(driver.notices, Strings{"Connection was broken"});
}

INSTANTIATE_TEST_SUITE_P(EachDialog, ConnectionLossTest,
                         ::testing::Values(LossCase{"connect", OpenDialog::kConnect},
                                           LossCase{"offer", OpenDialog::kOffer},
                                           LossCase{"answer", OpenDialog::kAnswer},
                                           LossCase{"message", OpenDialog::kMessage},
                                           LossCase{"lobby", OpenDialog::kNone}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace net
