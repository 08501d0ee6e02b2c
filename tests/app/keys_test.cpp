// The game's shortcut keys, pressed on the real face: what each one does,
// that they work while the engine thinks, and that a dialog keeps them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/document/chess.h"
#include "app/document/game_keys.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "engine/hint_list.h"
#include "key_presses.h"
#include "noting_frame.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

using namespace testsupport;

// Network play as the keys reach it: each call with the game's state then.
class RecordingNetwork : public NetworkPlay {
public:
    bool Connected() const override { return connected; }
    void SendMove(const engine::MoveRecord&) override {}
    void GameOver(GameResult) override {}
    void Connect() override {}
    void CloseConnection() override { connected = false; }
    void SendPrivateMessage() override { Record("message"); }
    void GiveUp() override { Record("give up"); }
    void Remind() override { Record("remind"); }
    void ShowChat(bool) override {}

    struct Call {
        std::string what;
        bool during_search;
        bool hint_shown;
    };
    std::vector<Call> calls;
    bool connected = false;
    const Chess* document = nullptr;

private:
    void Record(const std::string& what) { calls.push_back({what, document->SearchRunning(), document->HintShown()}); }
};

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.store.WriteInt("Preferences/Use Book", 0);
        settings.store.WriteInt("Preferences/Think When Idle", 0);
        settings.store.WriteInt("Preferences/Show Comp. Move", 0);
        settings.store.WriteString("Primary Time Control/Search Type", "Ply");
        settings.store.WriteInt("Primary Time Control/ply", 4);
        document = std::make_unique<Chess>(settings.store);
        document->SetNetwork(&network);
        network.document = document.get();
        frame = std::make_unique<NotingFrame>(
            settings.store, *document, [this](plat::Window& f, std::string_view, plat::Point origin) {
                return test::StandInView::Make(f, plat::Rect::FromSize(plat::Point{148, 11} + origin, {400, 400}),
                                               document.get());
            });
        ASSERT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        frame->clock_view()->StopTicking();
        plat::SetMainWindow(frame.get());
        plat::Activate(frame.get());
        session.RunUntilIdle();
    }
    void TearDown() override {
        frame.reset();
        document->SetNetwork(nullptr);
    }

    void Type(const KeyPress& p) { testsupport::Type(session, p); }

    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& c : network.calls) out.push_back(c.what);
        return out;
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    std::unique_ptr<Chess> document;
    RecordingNetwork network;
    std::unique_ptr<NotingFrame> frame;
};

// The keys the help page lists for the face, with what each one does.
struct FaceKey {
    const char* help_name;
    std::vector<KeyPress> presses;
    const char* effect;
};
const std::vector<FaceKey> kFaceKeys = {
    {"Ctrl+H or Backspace", {kCtrlH, kBackspace}, "hint"},
    {"Ctrl+M", {kCtrlM}, "message"},
    {"Ctrl+R", {kCtrlR}, "give up"},
    {"Ctrl+S", {kCtrlS}, "remind"},
};

TEST_F(KeysTest, EachKeyOnTheFaceDoesItsCommand) {
    std::vector<std::pair<KeyPress, std::string>> cases;
    for (const FaceKey& k : kFaceKeys)
        for (const KeyPress& p : k.presses) cases.emplace_back(p, k.effect);
    // Enter types Ctrl+M's character but must not write a message.
    cases.emplace_back(kEnter, "");
    cases.emplace_back(kPlainH, "");
    for (const auto& [press, effect] : cases) {
        document->Perform(cmd::kNewGame);
        network.calls.clear();
        Type(press);
        session.RunUntilIdle();
        std::string seen = document->HintShown() ? "hint" : "";
        for (const std::string& call : Calls()) seen += call;
        EXPECT_EQ(seen, effect) << press.name;
    }
    EXPECT_TRUE(frame->notices.empty());
}

// The help page's table of the face's keys names exactly these.
TEST(HelpPage, ListsExactlyTheKeysOfTheFace) {
    std::ifstream in(QV_SOURCE_DIR "/resources/files/help/help.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t table = page.find("<table id=\"face-keys\">");
    ASSERT_NE(table, std::string::npos);
    const std::string rows = page.substr(table, page.find("</table>", table) - table);
    std::vector<std::string> listed;
    const std::regex header("<th>(.*?)</th>");
    for (std::sregex_iterator it(rows.begin(), rows.end(), header), end; it != end; ++it)
        listed.push_back(std::regex_replace((*it)[1].str(), std::regex("<[^>]*>"), ""));
    std::vector<std::string> expected;
    for (const FaceKey& k : kFaceKeys) expected.push_back(k.help_name);
    EXPECT_EQ(listed, expected);
}

// The engine's search takes the keys through its message pump: they run at
// once, inside the search, as the face's buttons do.
TEST_F(KeysTest, KeysWorkWhileTheEngineThinks) {
    document->SetCurrentMove(engine::UndoableMove(document->GetBoard(), engine::SquareFromText("e2"),
                                                  engine::SquareFromText("e4"), engine::kNoPromotion));
    frame->Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
    // Taken only once the engine's turn has begun: input waits behind the
    // posted commands that start it.
    Type(kBackspace);
    Type(kCtrlS);
    session.RunUntilIdle();
    ASSERT_EQ(network.calls.size(), 1u);
    EXPECT_EQ(network.calls[0].what, "remind");
    EXPECT_TRUE(network.calls[0].during_search);
    EXPECT_TRUE(network.calls[0].hint_shown) << "Backspace gave no hint during the search";
    // The engine's move was played all the same, and the player is to move.
    EXPECT_EQ(document->GetMoveLog().Current(), 2);
    EXPECT_TRUE(document->LocalToMove());
}

// A dialog on top takes its own keys: the face's shortcuts wait.
TEST_F(KeysTest, ADialogKeepsTheKeys) {
    frame->Post(plat::msg::kCommand, plat::CommandParam(cmd::kNewGameButton));
    Type(kCtrlR);
    Type(kBackspace);
    Type(kEscape);
    session.RunUntilIdle();
    EXPECT_TRUE(network.calls.empty());
    EXPECT_FALSE(document->HintShown());
}

// While connected the hint key is refused as the hint button is; the
// network keys reach network play.
TEST_F(KeysTest, InANetworkGameTheHintKeyIsRefused) {
    network.connected = true;
    for (const KeyPress& p : {kBackspace, kCtrlH}) {
        frame->notices.clear();
        Type(p);
        session.RunUntilIdle();
        EXPECT_FALSE(document->HintShown()) << p.name;
        EXPECT_EQ(frame->notices, std::vector<std::string>{"Disable in Network Game"}) << p.name;
    }
}

}  // namespace
}  // namespace app
