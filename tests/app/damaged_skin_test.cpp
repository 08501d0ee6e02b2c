// A damaged skin pack, chosen in the skins dialog or named by the stored
// settings: the game sets it aside for the delivered pack, draws the board,
// names the pack in its notice and stores the choice no longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/board/display.h"
#include "app/dialogs/game_dialogs.h"
#include "app/dialogs/skins_dialog.h"
#include "app/document/chess.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "board_fixture.h"
#include "dialog_driver.h"
#include "jpeg_fixture.h"

namespace app {
namespace {

enum Part { kBoard, kPlain, kVolume };
constexpr const char* kRadios[] = {"BOARD", "2DPIECES", "3DPIECES"};
constexpr const char* kBadPack = "BAD.DLL";  // as the dialog lists it
constexpr int kListedPacks = 2;              // the delivered pack and the damaged one

// The program's parts as its start-up makes them, on the given settings.
struct Game {
    explicit Game(plat::SettingsStore& store) : document(store), dialogs(document) {
        document.SetDialogs(&dialogs);
        frame = test::MakeFaceWithBoard(store, document, board);
    }
    ~Game() {
        frame.reset();
        document.SetDialogs(nullptr);
    }
    Chess document;
    GameDialogs dialogs;
    Display* board = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

// The synthetic pack with one picture's bytes replaced, or without its pictures.
std::vector<plat::PackInput> WithPicture(const std::string& name, std::vector<uint8_t> bytes) {
    auto pack = test::SyntheticPackInputs();
    for (auto& p : pack)
        if (p.id.name() == name) p.data = bytes;
    return pack;
}
std::vector<plat::PackInput> TextsOnly() {
    auto pack = test::SyntheticPackInputs();
    std::erase_if(pack, [](const plat::PackInput& p) { return p.type != "TXT"; });
    return pack;
}
std::vector<plat::PackInput> MalformedBoardLine() {
    test::PackParts parts;
    parts.board.replace(0, parts.board.find("\r\n"), "perspective B3 100 50 five");
    return test::SyntheticPackInputs(parts);
}
std::vector<uint8_t> Truncated(std::vector<uint8_t> jpeg) {
    jpeg.resize(jpeg.size() / 2);
    return jpeg;
}

struct Damage {
    const char* what;
    std::vector<plat::PackInput> pack;
    Part part;
};

std::vector<Damage> Damages() {
    const auto huge = tk::test::WithFrameSize(tk::test::SolidJpeg(16, 16, 0), 65500, 65500);
    return {
        {"a malformed BOARD line", MalformedBoardLine(), kBoard},
        {"a board picture of 65500 x 65500", WithPicture("B3", huge), kBoard},
        {"a flat piece of 65500 x 65500", WithPicture("F4", huge), kPlain},
        {"a junk flat piece", WithPicture("F3", std::vector<uint8_t>(300, 0x5A)), kPlain},
        {"a truncated perspective piece", WithPicture("V5", Truncated(tk::test::SolidJpeg(20, 40, 0x808080))), kVolume},
        {"a junk highlight mask", WithPicture("CM", std::vector<uint8_t>(64, 0xFF)), kBoard},
        {"texts only, for the board", TextsOnly(), kBoard},
        {"texts only, for flat pieces", TextsOnly(), kPlain},
        {"texts only, for perspective pieces", TextsOnly(), kVolume},
    };
}

class DamagedSkin : public ::testing::Test {
protected:
    void SetUp() override {
        skins.AddDefaultPack();
        // What the delivered pack draws, in perspective and flat.
        settings.store.OpenFile(settings.folder() / "reference");
        auto game = Start();
        ASSERT_TRUE(game->frame);
        perspective_ = BoardPixels(*game);
        ToggleView(*game);
        flat_ = BoardPixels(*game);
        ASSERT_NE(perspective_, flat_);
    }
    void TearDown() override { tk::Env().show_notice = nullptr; }

    std::unique_ptr<Game> Start() {
        auto game = std::make_unique<Game>(settings.store);
        tk::Env().show_notice = [this, shown = game.get()](const std::string& text) {
            notices.push_back(text);
            if (shown->frame && shown->frame->Alive()) shown->frame->ShowMessage(text);
        };
        session.RunUntilIdle();
        return game;
    }
    void ClickFaceButton(Game& game, int id) {
        for (const auto& button : game.frame->buttons())
            if (button->id == id && button->IsVisible()) {
                const plat::Rect r = button->ClientRect();
                session.Click(button->ClientToDesktop({r.Width() / 2, r.Height() / 2}));
                session.RunUntilIdle();
                return;
            }
        ADD_FAILURE() << "no visible face button " << id;
    }
    void ToggleView(Game& game) { ClickFaceButton(game, cmd::kToggle2D3D); }
    // SKINS, then each part set to its pack with UP, then SKINOK. One press
    // per step: a press is handled after the step that made it.
    void ChooseInDialog(Game& game, Part damaged) {
        auto selected = [](Part part) {
            auto* dialog = test::DialogDriver::TopAs<CSkinsDlg>();
            if (!dialog) return std::string("(no dialog)");
            const std::vector<std::string>* names[] = {&dialog->board_names, &dialog->plain_names,
                                                       &dialog->volume_names};
            const int index[] = {dialog->board_index, dialog->plain_index, dialog->volume_index};
            const auto& listed = *names[part];
            return index[part] < static_cast<int>(listed.size()) ? listed[static_cast<size_t>(index[part])]
                                                                 : std::string("(none)");
        };
        auto wanted = [damaged](Part part) { return std::string(part == damaged ? kBadPack : "SKIN01.DLL"); };
        std::deque<std::function<void()>> steps;
        for (Part part : {kBoard, kPlain, kVolume}) {
            steps.push_back([this, part] { driver.Press(kRadios[part]); });
            for (int listed = 0; listed < kListedPacks; ++listed)
                steps.push_back([=, this] {
                    if (selected(part) != wanted(part)) driver.Press("UP");
                });
            steps.push_back([=] { ASSERT_EQ(selected(part), wanted(part)) << kRadios[part]; });
        }
        steps.push_back([this] { driver.Press("SKINOK"); });
        driver.Run([&] { ClickFaceButton(game, cmd::kSkins); }, std::move(steps));
    }
    // The board view's pixels as the screen shows them.
    std::vector<plat::Pixel> BoardPixels(Game& game) {
        session.RunUntilIdle();
        std::vector<plat::Pixel> pixels;
        if (!game.board) return pixels;
        const plat::Surface& screen = session.Backend().Screen();
        const plat::Point at = game.board->ClientToDesktop({0, 0});
        const plat::Rect r = game.board->ClientRect();
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) pixels.push_back(screen.At(at.x + x, at.y + y));
        return pixels;
    }
    // Drawn as the delivered pack draws it, in both views; back in perspective.
    void ExpectDeliveredBoard(Game& game, const std::string& when) {
        EXPECT_TRUE(BoardPixels(game) == perspective_) << "perspective board " << when;
        ToggleView(game);
        EXPECT_TRUE(BoardPixels(game) == flat_) << "flat board " << when;
        ToggleView(game);
    }
    bool NamedIn(const std::vector<std::string>& texts, const std::string& pack) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find("Damaged skin") != std::string::npos && t.find(pack) != std::string::npos;
        });
    }
    std::vector<std::string> StoredChoices() {
        std::vector<std::string> stored;
        for (const char* key : kSkinSettings) stored.push_back(settings.store.ReadString(key, "(none)"));
        return stored;
    }

    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;  // message boxes recorded
    test::TestSettings settings;
    test::SkinFolder skins;
    test::DialogDriver driver{session};
    std::vector<std::string> notices;

private:
    std::vector<plat::Pixel> perspective_;
    std::vector<plat::Pixel> flat_;
};

// Chosen in the skins dialog: the notice names the pack, the board is drawn
// from the delivered pack through 2D/3D and a restart, and the setting no
// longer names the pack.
TEST_F(DamagedSkin, ChosenInTheDialogFallsBackToTheDeliveredPack) {
    const std::string gallery = std::string(QV_BUILD_DIR) + "/gallery";
    std::filesystem::create_directories(gallery);
    int shot = 0;
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.what);
        skins.WritePack("bad.dll", damage.pack);
        settings.store.OpenFile(settings.folder() / ("chosen" + std::to_string(shot)));
        notices.clear();
        {
            auto game = Start();
            ASSERT_TRUE(game->frame);
            ChooseInDialog(*game, damage.part);
            EXPECT_TRUE(NamedIn(notices, kBadPack)) << (notices.empty() ? "no notice" : notices.back());
            ExpectDeliveredBoard(*game, "after the choice");
            EXPECT_TRUE(session.SaveScreenshot(gallery + "/damaged_skin_" + std::to_string(shot++) + ".png"));
        }
        EXPECT_EQ(settings.store.ReadString(kSkinSettings[damage.part], ""), kDefaultSkin);
        const size_t boxes = resources.messages.size();
        auto restarted = Start();
        ASSERT_TRUE(restarted->frame);
        EXPECT_EQ(resources.messages.size(), boxes) << "nothing to tell at the restart";
        ExpectDeliveredBoard(*restarted, "after a restart");
    }
}

// Named by the stored settings at start-up, the pack is set aside the same
// way before the board's window exists; so is a file that is no pack at all.
TEST_F(DamagedSkin, StoredChoiceFallsBackAtStartUp) {
    std::vector<Damage> damages = Damages();
    damages.push_back({"no pack at all", {}, kBoard});
    int run = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        if (damage.pack.empty())
            skins.Write("bad.dll", std::vector<uint8_t>(300, 0x5A));
        else
            skins.WritePack("bad.dll", damage.pack);
        settings.store.OpenFile(settings.folder() / ("stored" + std::to_string(run++)));
        settings.store.WriteString(kSkinSettings[damage.part], kBadPack);
        resources.messages.clear();
        auto game = Start();
        ASSERT_TRUE(game->frame);
        const bool named = std::any_of(resources.messages.begin(), resources.messages.end(),
                                       [](const std::string& m) { return m.find(kBadPack) != std::string::npos; });
        EXPECT_TRUE(named) << (resources.messages.empty() ? "no box" : resources.messages.back());
        ExpectDeliveredBoard(*game, "at start-up");
        std::vector<std::string> expected(3, "(none)");
        expected[damage.part] = kDefaultSkin;
        EXPECT_EQ(StoredChoices(), expected);
    }
}

}  // namespace
}  // namespace app
