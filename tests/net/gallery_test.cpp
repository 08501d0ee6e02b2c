// The lobby and the server dialogs with the game's own pictures and scripts,
// written to <build>/gallery/ for review by eye. Each also checks that its
// face and controls were found.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/chat_dialog.h"
#include "net/net_dialog.h"
#include "net/offer_dialogs.h"
#include "net/server_list_dialog.h"
#include "net_fixture.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"
#include "toolkit/environment.h"

namespace net {
namespace {

struct Owner : ChatOwner {
    const std::string& LocalName() const override { return local; }
    const std::string& OpponentName() const override { return opponent; }
    void SendRecord(const CMessage&) override {}
    void SendPrivateMessageTo(const std::string&) override {}
    void OfferGameTo(const std::string&) override {}
    std::string local = "abc", opponent;
};

struct NetGallery : ::testing::Test {
    NetGallery() {
        std::filesystem::create_directories(folder);
        settings.OpenFile(settings_folder / "settings");
        tk::Env().settings = &settings;
        tk::Env().resources = nullptr;  // the game's own pack
    }
    ~NetGallery() override { tk::Env().settings = nullptr; }

    // Runs a dialog modally, saves the screen once it has painted, ends it.
    void Shoot(tk::CSkinDialog& dialog, const std::string& name, const std::function<void()>& fill = {}) {
        test::Driver driver;
        driver.close_notices = false;
        driver.Add(
            name, [&] { return plat::InModalLoop(dialog); },
            [&] {
                if (fill) fill();
                dialog.UpdateNow();
                EXPECT_TRUE(session.SaveScreenshot((folder / (name + ".png")).string()));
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
    chat->SetPlayers({"alice(1520)1", "bob(1480)0", "Zo\xEB(1210)1", "carl(990)1", "a_very_long_player_name(12)1"});
    chat->AddChatLine("bob", "good game yesterday");
    chat->AddChatLine("abc", "thanks, again tonight?");
    chat->AddChatLine("alice", "anyone for a quick one?");
    chat->SetEditText("chatmessage", "sure");
    chat->UpdateNow();
    session.RunUntilIdle();
    EXPECT_TRUE(session.SaveScreenshot((folder / "net_lobby_chat.png").string()));
    chat->SetServerInfo("Top20: 1.alice(1520) 2.bob(1480) 3.abc(1300)");
    chat->OnButton("TOP20", CChatDialog::kTop20);
    session.RunUntilIdle();
    EXPECT_TRUE(session.SaveScreenshot((folder / "net_lobby_top20.png").string()));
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
    settings.WriteInt("rating_abc", 12);
    {
        CNetOptionsDlg d({0, 0}, nullptr);
        Shoot(d, "net_options");
    }
}

}  // namespace
}  // namespace net
