/*
 * Drives the lobby windows with button calls, clicks and key presses, and checks what they show,
 * what they pass to their owner and what they leave in the settings. The chat window is modeless:
 * a test opens it, acts on it directly and destroys it at the end. The server list and the options
 * are modal, so their steps are queued first and run inside the dialog's own loop. Settings are
 * written before a dialog is built, because its starting contents come from them.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "net/chat_dialog.h"
#include "net/server_list_dialog.h"
#include "net_fixture.h"

namespace net {
namespace {

using Strings = std::vector<std::string>;

// Plays the game behind the chat window and only writes down each request, so a test can compare
// whole lists without a connection. An empty opponent means that no offer is under way.
struct RecordingOwner : ChatOwner {
    const std::string& LocalName() const override { return local; }
    const std::string& OpponentName() const override { return opponent; }
    void SendRecord(const CMessage& m) override { sent.push_back(m); }
    void SendPrivateMessageTo(const std::string& name) override { messaged.push_back(name); }
    void OfferGameTo(const std::string& name) override { offered.push_back(name); }
    std::string local = "abc", opponent;
    std::vector<CMessage> sent;
    Strings messaged, offered;
};

struct LobbyDialogsTest : tk::test::UiTest {
    LobbyDialogsTest() {
        test::AddNetworkDialogs(
            *this, resources, [this](const std::string& n, int w, int h) { AddFace(n, w, h); },
            [this](const std::string& n, int w, int h) { AddButtonPictures(n, w, h); });
    }
    // A chat window the window tree owns, as the game's is.
    CChatDialog* OpenChat() {
        // The window tree owns the window, so the pointer returned here is only borrowed: tests
        // end with Destroy() and never delete it.
        auto* chat = plat::CreateOwnedWindow<CChatDialog>([](CChatDialog& made) { return made.CreateModeless(); },
                                                          &owner, tk::Point{0, 0}, nullptr);
        return chat;
    }
    // x and y count from the pane's own corner and are turned into desktop coordinates. Running
    // until idle lets the click be handled before the caller checks its effect.
    void ClickPane(plat::Window& pane, int x, int y) {
        session.Click(pane.ClientToDesktop({x, y}));
        session.RunUntilIdle();
    }
    RecordingOwner owner;
};

TEST_F(LobbyDialogsTest, PlayersSortAndTheirIconsAnswerClicksOnlyWhereTheyAre) {
    CChatDialog* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    CPlayersView* players = chat->players_view();
    ASSERT_NE(players, nullptr);
    // Clicked before anything was painted: the row height is already known.
    chat->SetPlayers({"zed(1200)1", "Bob(1500)0", "amy(1500)1", "carl(1200)1"});
    const int h = players->row_height();
    ASSERT_GT(h, 0);
    auto names = [&] {
        Strings out;
        for (const auto& row : players->rows) out.push_back(row.name);
        return out;
    };
    EXPECT_EQ(names(), (Strings{"Bob", "amy", "carl", "zed"}));  // byte order: capitals first
    chat->OnButton("RATING", CChatDialog::kByRating);
    // zed stood before carl in the list given, so this tie follows the name order on show, not the
    // order of arrival.
    EXPECT_EQ(names(), (Strings{"Bob", "amy", "carl", "zed"}));  // 1500s then 1200s, ties kept in order
    // Back to name order, which the row numbers in the table rely on: 0 is Bob, 1 amy, 2 carl, 3
    // zed.
    chat->OnButton("NAME", CChatDialog::kByName);

    struct Click {
        int row, x;
        Strings messaged, offered;
    } clicks[] = {
        {1, 110, {"amy"}, {}},  // the message icon
        {1, 120, {}, {"amy"}},  // the offer icon
        {1, 116, {}, {}},       // between the two
        {1, 106, {}, {}},       // on the edge
        {0, 120, {}, {}},       // Bob cannot be offered a game
        {2, 40, {}, {}},        // the name
        {7, 120, {}, {}},       // below the last row
    };
    for (const Click& c : clicks) {
        owner.messaged.clear();
        owner.offered.clear();
        // Aims at the middle of the row: with a height of 16, row 1 gives y = 24. Row 7 lies past
        // the four rows filled in.
        ClickPane(*players, c.x, c.row * h + h / 2);
        EXPECT_EQ(owner.messaged, c.messaged) << c.row << "," << c.x;
        EXPECT_EQ(owner.offered, c.offered) << c.row << "," << c.x;
    }
    // The same spot on amy's row made an offer in the table above, while opponent was still empty.
    owner.opponent = "bob";  // an offer already under way
    ClickPane(*players, 120, h + h / 2);
    EXPECT_TRUE(owner.offered.empty());
    chat->Destroy();
}

TEST_F(LobbyDialogsTest, ChatLinePagesAndHidingTheWindow) {
    CChatDialog* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    CChatTextView* text = chat->text_view();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ShownPage(), CChatTextView::kChatPage);
    chat->OnButton("TOP20", CChatDialog::kTop20);
    ASSERT_EQ(owner.sent.size(), 1u);
    EXPECT_EQ(owner.sent[0].kind, MSG_SERVER_INFO);
    EXPECT_EQ(owner.sent[0].Text(), "TOP20");
    EXPECT_EQ(text->ShownPage(), 0);
    // A line that comes meanwhile waits on the chat page.
    chat->AddChatLine("bob", "hi");
    chat->SetServerInfo("Weather: fine");  // no page of ours: left out
    EXPECT_EQ(text->ShownPage(), 0);
    EXPECT_EQ(text->pages[3], Strings{"bob:hi"});
    // Enter with an empty line still sends it, and shows the chat page.
    chat->OnOkHook();
    ASSERT_EQ(owner.sent.size(), 2u);
    // Kind 0x0E in four bytes, a 0xFF byte, the sender with its length 3, an empty receiver, then
    // payload length 1: an empty line still carries its closing zero byte.
    EXPECT_EQ(EncodeRecord(owner.sent[1]), test::Bytes({0x0E, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(text->ShownPage(), CChatTextView::kChatPage);
    // Escape on the window hides it; it can be shown again.
    chat->Send(plat::msg::kKeyDown, static_cast<uintptr_t>(plat::Key::Escape), 0);
    EXPECT_TRUE(chat->Alive());
    EXPECT_FALSE(chat->IsVisible());
    chat->Show(true);
    EXPECT_TRUE(chat->IsVisible());
    // A flood keeps only the newest lines.
    for (size_t i = 0; i < CChatTextView::kMostChatRows + 10; ++i) text->AddChatLine("eve", std::to_string(i));
    EXPECT_EQ(text->pages[3].size(), CChatTextView::kMostChatRows);
    EXPECT_EQ(text->pages[3].back(), "eve:" + std::to_string(CChatTextView::kMostChatRows + 9));
    chat->Destroy();
}

TEST_F(LobbyDialogsTest, ServerListKeepsItsRowsAndPicksOne) {
    // numservers says how many of the keys server0, server1 and so on count. The two spaces at the
    // end belong to the row text and come back in chosen_server.
    settings.WriteInt("numservers", 2);
    settings.WriteString("server0", "alpha  ");
    settings.WriteString("server1", "beta  ");
    // act runs inside the modal loop, and stored is numservers after the dialog has closed. The
    // cases share the settings, so the one that raises the count to 3 must stay last: those before
    // it expect 2.
    struct Case {
        const char* what;
        std::function<void(CServerListDlg&)> act;
        int result;
        std::string chosen;
        int stored;
    } cases[] = {
        {"cancel keeps the list", [](CServerListDlg& d) { d.EndDialog(tk::IDCANCEL); }, tk::IDCANCEL, "", 2},
        {"use picks the selected row",
         [](CServerListDlg& d) {
             d.list_boxes[0]->SetSelection(1);
             d.OnButton("USE", 2003);
         },
         tk::IDOK, "beta  ", 2},
        {"use without a row stays open",
         [](CServerListDlg& d) {
             // A new dialog has no row selected, so USE has nothing to pick. The step must then
             // end the dialog itself, or the modal loop would go on.
             d.OnButton("USE", 2003);
             EXPECT_TRUE(plat::InModalLoop(d));
             d.EndDialog(tk::IDCANCEL);
         },
         tk::IDCANCEL, "", 2},
        {"add then use stores an empty row and picks it",
         [](CServerListDlg& d) {
             // USE succeeds right after ADD because ADD leaves its new row selected; storing takes
             // the count from 2 to 3.
             d.OnButton("ADD", 2000);
             d.OnButton("USE", 2003);
         },
         tk::IDOK, "", 3},
    };
    for (const Case& c : cases) {
        CServerListDlg dialog({0, 0}, nullptr);
        int result = RunWith(dialog, {[&] { c.act(dialog); }});
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(dialog.chosen_server, c.chosen) << c.what;
        EXPECT_EQ(settings.ReadInt("numservers", 0), c.stored) << c.what;
        EXPECT_EQ(settings.ReadString("server1", ""), "beta  ") << c.what;
    }
}

// DEL and REN change rows in place; a rename counts once Enter ends it, and
// Enter never ends the dialog; only USE stores the list.
TEST_F(LobbyDialogsTest, ServerListDeletesAndRenamesAndEnterKeepsItOpen) {
    settings.WriteInt("numservers", 3);
    settings.WriteString("server0", "alpha  ");
    settings.WriteString("server1", "beta  ");
    settings.WriteString("server2", "gamma  ");
    CServerListDlg dialog({0, 0}, nullptr);
    auto list = [&dialog] { return dialog.list_boxes[0].get(); };
    auto rows = [&] {
        Strings out;
        for (int i = 0; i < list()->RowCount(); ++i) out.push_back(list()->RowText(i));
        return out;
    };
    // A key press needs both the key, which goes by the capital letter, and the character typed:
    // 'd' is sent as key 'D' with character 'd'.
    auto type = [this](const std::string& text) {
        for (char c : text) session.PressKey(plat::Key(std::toupper(c)), 0, c);
    };
    // An Enter press closes its step and is checked at the start of the next, so the loop can
    // handle it in between.
    const int result = RunWith(dialog, {
                                           [&] {
                                               list()->SetSelection(0);
                                               dialog.OnButton("DEL", 2001);
                                               EXPECT_EQ(rows(), (Strings{"beta  ", "gamma  "}));
                                               session.PressKey(plat::Key::Enter, 0, 13);
                                           },
                                           [&] {
                                               EXPECT_TRUE(plat::InModalLoop(dialog)) << "Enter ended the dialog";
                                               list()->SetSelection(1);
                                               dialog.OnButton("REN", 2002);
                                               type("delta");
                                               session.PressKey(plat::Key::Enter, 0, 13);
                                           },
                                           [&] {
                                               EXPECT_TRUE(plat::InModalLoop(dialog)) << "Enter ended the dialog";
                                               // Only delta was typed; the two closing spaces are
                                               // added when the rename is taken over.
                                               EXPECT_EQ(rows(), (Strings{"beta  ", "delta  "}));
                                               // A rename left by a button is dropped.
                                               list()->SetSelection(0);
                                               dialog.OnButton("REN", 2002);
                                               type("zeta");
                                               // Moving the selection and pressing USE leaves the
                                               // edit without Enter, so zeta is lost and server0
                                               // stays beta.
                                               list()->SetSelection(1);
                                               dialog.OnButton("USE", 2003);
                                           },
                                       });
    EXPECT_EQ(result, tk::IDOK);
    EXPECT_EQ(dialog.chosen_server, "delta  ");
    // Deleting alpha lowered the count from 3 to 2, and the remaining rows are numbered again from
    // server0.
    EXPECT_EQ(settings.ReadInt("numservers", 0), 2);
    EXPECT_EQ(settings.ReadString("server0", ""), "beta  ");
    EXPECT_EQ(settings.ReadString("server1", ""), "delta  ");
}

TEST_F(LobbyDialogsTest, NetworkOptionsShowAndStoreNameRatingAndMode) {
    settings.WriteString("netmode", "RADIO_NONSENSE");
    settings.WriteString("netip\\name", "abc");
    settings.WriteInt("rating_abc", 7);
    settings.WriteInt("rating_bob", -3);
    CNetOptionsDlg dialog({0, 0}, nullptr);
    std::string shown, after_reset;
    test::Driver driver;  // the focused edit's caret never lets the loop go idle
    driver.Add(
        "typed", [&] { return plat::InModalLoop(dialog); },
        [&] {
            dialog.GetEditText("OPPONENT", shown);
            EXPECT_EQ(dialog.GetCheckedButtonName(), "RADIO_SELECT");
            // The field named RATING takes the player's name, while OPPONENT shows the number.
            // RESET then looks up the rating for the name typed: bob gives rating_bob, -3.
            dialog.SetEditText("RATING", "bob");
            dialog.OnButton("RESET", 2004);
            dialog.GetEditText("OPPONENT", after_reset);
            // Setting state directly does not go through a click, so the old choice is switched
            // off by hand to leave one button on.
            dialog.FindButton(std::string_view("RADIO_WAIT"), 0)->state = 1;
            dialog.FindButton(std::string_view("RADIO_SELECT"), 0)->state = 0;
            ClickOn(*dialog.FindButton(std::string_view("SOK"), 0));
        });
    const int result = dialog.DoModal();
    EXPECT_EQ(result, tk::IDOK);
    EXPECT_EQ(shown, "7");
    EXPECT_EQ(after_reset, "-3");
    EXPECT_EQ(settings.ReadString("netmode", ""), "RADIO_WAIT");
    EXPECT_EQ(settings.ReadInt("netopponent", 0), -3);
    EXPECT_EQ(settings.ReadString("netip\\name", ""), "bob");
}

}  // namespace
}  // namespace net
