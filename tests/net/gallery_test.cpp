// The lobby and the server dialogs with the game's own pictures and scripts,
// checked for what they show; the screenshots also go to <build>/gallery/
// for review by eye.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/chat_dialog.h"
#include "net/net_dialog.h"
#include "net/offer_dialogs.h"
#include "net/server_list_dialog.h"
#include "net_fixture.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "screen_probe.h"
#include "skin_dialog_probe.h"
#include "temp_dir.h"
#include "toolkit/environment.h"

namespace net {
namespace {

// The colour of the player's own chat lines.
constexpr plat::Pixel kOwnLine = plat::Rgb(0, 125, 125);

// Stands in for the game behind the lobby: whatever the dialog would send is dropped, and only the
// names matter. "abc" is what makes a chat line the player's own. The names are members because
// the getters return references.
struct Owner : ChatOwner {
    const std::string& LocalName() const override { return local; }
    const std::string& OpponentName() const override { return opponent; }
    void SendRecord(const CMessage&) override {}
    void SendPrivateMessageTo(const std::string&) override {}
    void OfferGameTo(const std::string&) override {}
    std::string local = "abc", opponent;
};

// Gives the dialogs a headless screen and a settings store of their own. The constructor body can
// use `folder`, though it is declared last, because members are initialised before the body runs.
struct NetGallery : ::testing::Test {
    NetGallery() {
        std::filesystem::create_directories(folder);
        settings.OpenFile(settings_folder / "settings");
        tk::Env().settings = &settings;
        tk::Env().resources = nullptr;  // the game's own pack
    }
    // The environment keeps only a pointer and outlives the fixture, so it is cleared here, before
    // the store is destroyed with the other members.
    ~NetGallery() override { tk::Env().settings = nullptr; }

    // Runs a dialog modally, saves the screen once it has painted, checks
    // it (and whatever `check` adds), ends it.
    void Shoot(tk::CSkinDialog& dialog, const std::string& name, const std::function<void()>& fill = {},
               const std::function<void(const plat::Surface&)>& check = {}) {
        // The step has to be queued before DoModal, which returns only once something ends the
        // dialog; here the step does that itself.
        test::Driver driver;
        // Some of the dialogs shot below are plain notices. The step must find them still open, so
        // the driver may not close them first.
        driver.close_notices = false;
        driver.Add(
            name, [&] { return plat::InModalLoop(dialog); },
            [&] {
                if (fill) fill();
                dialog.UpdateNow();
                EXPECT_TRUE(session.SaveScreenshot((folder / (name + ".png")).string()));
                probe::ExpectSkinDialogDrawn(session.Backend().Screen(), dialog, name);
                if (check) check(session.Backend().Screen());
                dialog.EndDialog(tk::IDCANCEL);
            });
        EXPECT_GT(dialog.window_size().width, 1) << name;
        dialog.DoModal();
        EXPECT_TRUE(driver.done()) << name;
    }

    plat::HeadlessSession session{{800, 600}};
    TempDir settings_folder;
    plat::SettingsStore settings;
    const std::filesystem::path folder = std::filesystem::path(QV_BUILD_DIR) / "gallery";
};

TEST_F(NetGallery, LobbyWithPlayersChatAndPages) {
    Owner owner;
    auto* chat = plat::CreateOwnedWindow<CChatDialog>([](CChatDialog& made) { return made.CreateModeless(); }, &owner,
                                                      tk::Point{0, 0}, nullptr);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->players_view(), nullptr);
    ASSERT_NE(chat->text_view(), nullptr);
    // Entries read name(rating)flag. The long name and the byte above 0x7F must still take one row
    // apiece, as five entries are expected to give five bands of ink.
    chat->SetPlayers({"alice(1520)1", "bob(1480)0", "Zo\xEB(1210)1", "carl(990)1", "a_very_long_player_name(12)1"});
    chat->AddChatLine("bob", "good game yesterday");
    chat->AddChatLine("abc", "thanks, again tonight?");
    chat->AddChatLine("alice", "anyone for a quick one?");
    chat->SetEditText("chatmessage", "sure");
    chat->UpdateNow();
    session.RunUntilIdle();
    EXPECT_TRUE(session.SaveScreenshot((folder / "net_lobby_chat.png").string()));
    // Taken by value: the same screen is repainted with the Top20 page later, and the two are
    // compared.
    const plat::Surface chat_page = session.Backend().Screen();
    const tk::Rect players = probe::ScreenRect(*chat->players_view()), text = probe::ScreenRect(*chat->text_view());
    // A line per player, one per chat line, the player's own in its colour,
    // the message being typed.
    EXPECT_EQ(probe::InkBands(chat_page, players, probe::Commonest(chat_page, players)), 5);
    // The commonest colour in the rectangle counts as the background, so three chat lines should
    // leave three separate bands of other colours.
    EXPECT_EQ(probe::InkBands(chat_page, text, probe::Commonest(chat_page, text)), 3);
    EXPECT_GT(probe::CountNear(chat_page, text, kOwnLine, 30), 20);
    const tk::Rect typed = probe::ScreenRect(*chat->edits[0]);
    EXPECT_GT(probe::Ink(chat_page, typed, probe::Commonest(chat_page, typed)), 10);

    // The text splits into a heading and its entries: "Top20:" and three places make the four
    // bands checked below.
    chat->SetServerInfo("Top20: 1.alice(1520) 2.bob(1480) 3.abc(1300)");
    chat->OnButton("TOP20", CChatDialog::kTop20);
    session.RunUntilIdle();
    EXPECT_TRUE(session.SaveScreenshot((folder / "net_lobby_top20.png").string()));
    const plat::Surface& top20_page = session.Backend().Screen();
    // The page's heading and its three places replace the chat; the
    // players stay; the page's button is down and the chat's up.
    EXPECT_EQ(probe::InkBands(top20_page, text, probe::Commonest(top20_page, text)), 4);
    EXPECT_GT(probe::Differences(chat_page, top20_page, text), 100);
    // Exactly zero: switching pages must leave the player list the same to the pixel.
    EXPECT_EQ(probe::Differences(chat_page, top20_page, players), 0);
    EXPECT_EQ(probe::CountNear(top20_page, text, kOwnLine, 30), 0);
    // Picture 0 is the pressed face and 1 the released one, so after the switch TOP20 should match
    // 0 and CHAT should match 1.
    for (const auto& [name, picture] : {std::pair{"TOP20", 0}, std::pair{"CHAT", 1}}) {
        const tk::CSkinButton& button = *chat->FindButton(name, 0);
        EXPECT_GT(probe::ShareLike(top20_page, probe::ScreenRect(button),
                                   button.pictures[static_cast<size_t>(picture)].AsSurface()),
                  0.98)
            << name;
    }
    // The dialog was given a pointer to `owner`, a local, so the dialog has to go first.
    chat->Destroy();
}

TEST_F(NetGallery, ServerDialogs) {
    SocketSlot slot;
    std::vector<std::string> players;
    settings.WriteString("netip\\name", "abc");
    {
        CNetConnectDlg d(&slot, &players, {0, 0}, nullptr);
        Shoot(d, "net_connect");
    }
    {
        CAccountDlg d("abc", {0, 0}, nullptr);
        Shoot(d, "net_account", [&] {
            d.SetEditText("PASS1", "secret");
            d.SetEditText("PASS2", "secret");
        });
    }
    {
        CNetOfferDlg d("bob", {0, 0}, &slot, &players, nullptr);
        Shoot(d, "net_offer");
    }
    {
        CNetAnswerDlg d("bob", &slot, &players, {0, 0}, nullptr);
        Shoot(d, "net_waiting");
    }
    {
        CNetErrorDlg d("Connection was broken", {0, 0}, nullptr);
        Shoot(d, "net_notice");
    }
    {
        CSendMessageDlg d(&slot, {0, 0}, nullptr);
        Shoot(d, "net_message", [&] { d.SetEditText("EDIT1", "see you at eight"); });
    }
    {
        // Built from the skin name alone; GameFlowTest meets the same notice, "dnt_agree", when an
        // offer is refused.
        tk::CSkinDialog d("dnt_agree", {0, 0}, nullptr, false, 1);
        Shoot(d, "net_refused");
    }
    settings.WriteInt("numservers", 2);
    settings.WriteString("server0", "localhost  ");
    settings.WriteString("server1", "chess.example.org  ");
    {
        CServerListDlg d({0, 0}, nullptr);
        Shoot(d, "net_servers");
    }
    // The key ends in the player's name, the "abc" stored above, and is written before the options
    // dialog is built.
    settings.WriteInt("rating_abc", 12);
    {
        CNetOptionsDlg d({0, 0}, nullptr);
        Shoot(d, "net_options");
    }
}

}  // namespace
}  // namespace net
