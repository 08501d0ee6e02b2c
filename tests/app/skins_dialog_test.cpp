/*
 * Drives the skins dialog over packs written into a test folder and checks its lists, selections,
 * radio buttons, preview pixels and stored settings. RunSkins opens the dialog and passes a queue
 * of actions to the driver; an action presses a button, a later one checks the result, and the
 * last one closes the dialog. Since each pack, row and piece has its own colour, a single preview
 * pixel shows what was drawn there. The skin names come back in chosen, while the settings store
 * shows what a confirmation saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/game_dialogs.h"
#include "app/dialogs/skins_dialog.h"
#include "app/document/chess.h"
#include "app_fixture.h"
#include "board_fixture.h"
#include "dialog_driver.h"
#include "jpeg_fixture.h"
#include "platform/files/current_directory.h"
#include "screen_probe.h"

namespace app {
namespace {

using test::Confirms;
using test::Describe;
using test::Ending;
using test::kEndings;

// The position in this list is the piece number used for names and colours, so kPawn and kKing
// below must match it.
constexpr const char* kPieceWords[] = {"PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"};
constexpr uint32_t kBackground = 0x2D4895;  // RGB(45, 72, 149)
// Indexed by pack number, so packs 0 to 2 are the only ones possible.
constexpr uint32_t kBoardColours[] = {0xB08040, 0x40A060, 0x8040B0};
constexpr int kPawn = 0;
constexpr int kKing = 5;

// Every piece of every pack has its own colour, red and blue apart, so a
// preview pixel tells which pack, row and piece it came from, and a swapped
// channel shows.
uint32_t PieceColour(int pack, bool flat, bool white, int piece) {
    // Example: the black perspective pawn of pack 2 gets red 0x10, green 0x60 and blue 0x30 + 0xC0
    // = 0xF0, so 0x1060F0. Blue is then nearly full: a pack number of 3 would spill over into
    // green.
    const uint32_t red = 0x10 + 0x28 * static_cast<uint32_t>(piece);
    const uint32_t green = flat ? (white ? 0xD0 : 0x20) : (white ? 0x90 : 0x60);
    const uint32_t blue = 0x30 + 0x60 * static_cast<uint32_t>(pack);
    return red << 16 | green << 8 | blue;
}

// A pack offering the parts asked for, with their preview pictures: the
// board preview 300 x 100, flat pieces 50 x 50, perspective pieces 20 x 40.
std::vector<plat::PackInput> PreviewPack(int pack, bool board, bool plain, bool volume,
                                         const std::string& left_out = "") {
    std::vector<plat::PackInput> in;
    // Skips the one picture named in left_out. The empty default matches no picture name, so the
    // pack is then complete.
    auto jpeg = [&](const std::string& name, std::vector<uint8_t> bytes) {
        if (name != left_out) in.push_back({"JPEG", name, std::move(bytes)});
    };
    // The text is a stub and no real description: listing and previewing a pack must work without
    // its part being loadable.
    auto text = [&](const char* name) { in.push_back({"TXT", std::string(name), test::Bytes("part\r\n")}); };
    if (board) {
        text("BOARD");
        jpeg("BOARDPREVIEW", tk::test::SolidJpeg(300, 100, kBoardColours[pack]));
    }
    for (int piece = 0; piece < 6; ++piece) {
        const std::string word = kPieceWords[piece];
        if (plain) {
            // Each piece has a black picture, a white one and a single mask that serves both. The
            // perspective pictures below follow the same scheme with V in place of P.
            jpeg("BP" + word, tk::test::SolidJpeg(50, 50, PieceColour(pack, true, false, piece)));
            jpeg("WP" + word, tk::test::SolidJpeg(50, 50, PieceColour(pack, true, true, piece)));
            jpeg("MP" + word, tk::test::GreyJpeg(50, 50, 255));
        }
        if (volume) {
            jpeg("BV" + word, tk::test::SolidJpeg(20, 40, PieceColour(pack, false, false, piece)));
            jpeg("WV" + word, tk::test::SolidJpeg(20, 40, PieceColour(pack, false, true, piece)));
            jpeg("MV" + word, tk::test::GreyJpeg(20, 40, 255));
        }
    }
    if (plain) text("PLAIN");
    if (volume) text("VOLUME");
    return in;
}

class SkinsDialog : public ::testing::Test {
protected:
    SkinsDialog() { document.SetDialogs(&dialogs); }
    // The document is declared before the dialogs and so outlives them. Clearing the pointer here,
    // before any member is destroyed, keeps the document from holding a dangling one.
    ~SkinsDialog() override { document.SetDialogs(nullptr); }

    // The dialog shown now.
    CSkinsDlg& Shown() {
        auto* dialog = test::DialogDriver::TopAs<CSkinsDlg>();
        // A fatal assertion can't be used in a function that returns a value, so a missing dialog
        // is recorded here and the next line would still use the pointer.
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    plat::Pixel PreviewAt(int x, int y) {
        const CSkinsDlg& dialog = Shown();
        EXPECT_NE(dialog.view, nullptr);
        // The row comes first and then the column. The coordinates are those of the preview
        // picture, not of the dialog or the screen.
        return dialog.view->picture.AsSurface().Row(y)[x];
    }
    void ExpectPreviewAt(int x, int y, uint32_t rgb, const std::string& what) {
        const plat::Pixel p = PreviewAt(x, y);
        // Compared with a tolerance, because JPEG does not keep colours exactly.
        EXPECT_TRUE(probe::Near(p, rgb)) << what << " at " << x << "," << y << ": " << probe::Hex(p);
    }
    // Relies on the three button ids being consecutive; the states come in the order board, flat,
    // perspective.
    std::vector<int> Radios() {
        std::vector<int> states;
        for (int id = CSkinsDlg::kBoardPart; id <= CSkinsDlg::kVolumePart; ++id)
            states.push_back(Shown().GetButtonState(id));
        return states;
    }
    // Runs the skins command's dialog; true when confirmed, with the names.
    bool RunSkins(std::deque<std::function<void()>> actions) {
        // Returns only after the dialog has closed, so the queue must end with an action that
        // closes it. A press and the check of its effect belong in separate actions, which gives
        // the dialog time to handle the press.
        bool confirmed = false;
        driver.Run([&] { confirmed = dialogs.RunSkins(chosen[0], chosen[1], chosen[2]); }, std::move(actions));
        return confirmed;
    }
    // The fallback text tells a key that was not written from one that holds a name.
    std::string Stored(const char* key) { return settings.store.ReadString(key, "(none)"); }

    // The order of the members counts: the document takes the settings store, the dialogs take the
    // document and the driver takes the session, so each is built after what it uses and destroyed
    // before it.
    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    test::SkinFolder skins;
    Chess document{settings.store};
    GameDialogs dialogs{document};
    test::DialogDriver driver{session};
    std::string chosen[3];
};

// Three packs in "skin" and two folders below it, each listed for the parts
// it offers; a damaged pack and a file of another kind are left out.
class ThreePacks : public SkinsDialog {
protected:
    ThreePacks() {
        skins.WritePack("a.dll", PreviewPack(0, true, true, true));
        skins.WritePack("sub/b.dll", PreviewPack(1, true, true, false));
        skins.WritePack("sub/deep/c.dll", PreviewPack(2, false, false, true));
        // Has the same pack number as c.dll, but the two can't be confused: this one offers only a
        // board and c.dll only perspective pieces. Its upper-case ending checks that case is
        // ignored.
        skins.WritePack("sub/e.DLL", PreviewPack(2, true, false, false));
        // The first file has the right ending but no pack inside, the second is a complete pack
        // with the wrong ending. Either would lengthen the lists if it were accepted.
        skins.Write("broken.dll", std::vector<uint8_t>(200, 0x5A));
        skins.WritePack("notes.txt", PreviewPack(1, true, true, true));
    }
};

TEST_F(ThreePacks, ListsEachPartsPacksAndOpensOnTheBoard) {
    const std::string home = plat::CurrentDirectory();
    std::string folder_while_open;
    // The folder is noted while the dialog is open, because a check after closing could not show
    // whether the listing had already put it back.
    const bool confirmed = RunSkins({[&] {
        CSkinsDlg& dialog = Shown();
        folder_while_open = plat::CurrentDirectory();
        EXPECT_EQ(dialog.board_names, (std::vector<std::string>{"A.DLL", "SUB//B.DLL", "SUB//E.DLL"}));
        EXPECT_EQ(dialog.plain_names, (std::vector<std::string>{"A.DLL", "SUB//B.DLL"}));
        EXPECT_EQ(dialog.volume_names, (std::vector<std::string>{"A.DLL", "SUB//DEEP//C.DLL"}));
        // Nothing stored: the lower-case default spells no listed name.
        EXPECT_EQ((std::vector<int>{dialog.board_index, dialog.plain_index, dialog.volume_index}),
                  (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(Radios(), (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(dialog.preview_size, (plat::Size{357, 129}));
        ExpectPreviewAt(10, 10, kBoardColours[0], "board A");
        // The last pixel of the 357 x 129 preview, beyond the 300 x 100 board picture, so it must
        // keep the background.
        ExpectPreviewAt(356, 128, kBackground, "outside the board preview");
        driver.Press("SKINCANCEL");
    }});
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(folder_while_open, home);
    EXPECT_EQ(plat::CurrentDirectory(), home);
    EXPECT_EQ(resources.messages, std::vector<std::string>{});
}

// UP and DOWN wrap round the shown part's list; a radio button switches the
// preview and changes no selection; only a confirmation stores, and the
// stored names select their packs at the next opening.
TEST_F(ThreePacks, BrowsingThenLeaving) {
    for (const Ending ending : kEndings) {
        // Each ending gets its own settings file; otherwise the names confirmed in one round would
        // select packs in the next.
        settings.store.OpenFile(settings.folder() / Describe(ending));  // nothing stored yet
        const bool confirmed = RunSkins({
            [&] { driver.Press("DOWN"); },
            [&] {
                // DOWN goes to the previous entry: from 0 it wraps to 2, the last of three boards.
                EXPECT_EQ(Shown().board_index, 2);
                ExpectPreviewAt(10, 10, kBoardColours[2], "board E");
                driver.Press("UP");
            },
            [&] { driver.Press("UP"); },
            [&] {
                // Two presses of UP went from 2 round to 0 and on to 1.
                EXPECT_EQ(Shown().board_index, 1);
                ExpectPreviewAt(10, 10, kBoardColours[1], "board B");
                driver.Press("2DPIECES");
            },
            [&] {
                EXPECT_EQ(Radios(), (std::vector<int>{0, 1, 0}));
                // The board selection stays at 1 while another part is shown, since each part
                // keeps its own index.
                EXPECT_EQ(Shown().board_index, 1);
                EXPECT_EQ(Shown().plain_index, 0);
                ExpectPreviewAt(80, 25, PieceColour(0, true, false, kPawn), "flat black pawn of A");
                driver.Press("3DPIECES");
            },
            [&] { driver.Press("DOWN"); },
            [&] {
                // With two packs listed, DOWN from 0 wraps to 1.
                EXPECT_EQ(Shown().volume_index, 1);
                ExpectPreviewAt(60, 15, PieceColour(2, false, false, kPawn), "perspective black pawn of C");
                // The same browsing is closed in a different way each round; Confirms tells which
                // of them must count as an acceptance.
                driver.End(ending, "SKINOK", "SKINCANCEL");
            },
        });
        EXPECT_EQ(confirmed, Confirms(ending)) << Describe(ending);
        if (!Confirms(ending)) {
            // Leaving must write nothing at all, not even the part last shown.
            for (const char* key : {"skin\\board", "skin\\plain", "skin\\volume", "skindlg"})
                EXPECT_EQ(Stored(key), "(none)") << key << " " << Describe(ending);
            continue;
        }
        EXPECT_EQ((std::vector<std::string>{chosen[0], chosen[1], chosen[2]}),
                  (std::vector<std::string>{"SUB//B.DLL", "A.DLL", "SUB//DEEP//C.DLL"}));
        EXPECT_EQ(Stored("skin\\board"), "SUB//B.DLL");
        EXPECT_EQ(Stored("skin\\plain"), "A.DLL");
        EXPECT_EQ(Stored("skin\\volume"), "SUB//DEEP//C.DLL");
        // 2002 stands for the perspective pieces, the part on show at confirmation.
        EXPECT_EQ(settings.store.ReadInt("skindlg", 0), 2002);
        // Opens again on the settings just stored: the names must lead back to entries 1, 0 and 1,
        // and the stored part to the third radio button.
        RunSkins({[&] {
            EXPECT_EQ((std::vector<int>{Shown().board_index, Shown().plain_index, Shown().volume_index}),
                      (std::vector<int>{1, 0, 1}));
            EXPECT_EQ(Radios(), (std::vector<int>{0, 0, 1}));
            driver.Press("SKINCANCEL");
        }});
    }
}

// A stored part outside the three radio buttons opens on the board.
TEST_F(ThreePacks, StoredPartOutOfRangeOpensOnTheBoard) {
    // Covers the neighbours just outside 2000 to 2002, zero, a negative number and one too large
    // for 16 bits, then the two valid parts other than the board.
    const struct {
        int stored;
        std::vector<int> radios;
    } cases[] = {
        {1999, {1, 0, 0}},  {2003, {1, 0, 0}}, {0, {1, 0, 0}},    {-2000, {1, 0, 0}},
        {70000, {1, 0, 0}}, {2001, {0, 1, 0}}, {2002, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        settings.store.WriteInt("skindlg", c.stored);
        RunSkins({[&] {
            EXPECT_EQ(Radios(), c.radios) << c.stored;
            if (c.radios[0] == 1) ExpectPreviewAt(10, 10, kBoardColours[0], "board A");
            driver.Press("SKINOK");
        }});
        // Confirming writes the part really shown, so a stored 1999 is replaced by 2000 while 2001
        // and 2002 stay as they were.
        const int shown = c.radios[0] ? 2000 : c.radios[1] ? 2001 : 2002;
        EXPECT_EQ(settings.store.ReadInt("skindlg", 0), shown) << c.stored;
    }
}

// Flat pieces: boxes 54 wide from (14, 28) for White and (34, 23) for
// Black, White drawn over Black; the Black king's box runs one pixel past
// the preview's right edge and is cut there. Perspective pieces 20 x 40
// get boxes 44 x 88 from (10, 30) and (30, 10), 50 apart.
TEST_F(ThreePacks, PreviewsPlaceEachPieceInItsBox) {
    // Opens directly on the flat pieces, so no button press is needed before the first checks.
    settings.store.WriteInt("skindlg", 2001);
    RunSkins({[&] {
                  ExpectPreviewAt(5, 5, kBackground, "corner");
                  // The black pawn's box covers x 34 to 87 from y 23 down. At y 25 the White row,
                  // which starts at y 28, can't cover it.
                  ExpectPreviewAt(80, 25, PieceColour(0, true, false, kPawn), "black pawn");
                  // White's pawn box covers x 14 to 67 and y 28 to 81; x 20 is left of every black
                  // box.
                  ExpectPreviewAt(20, 80, PieceColour(0, true, true, kPawn), "white pawn");
                  // The black king's box starts at 34 + 5 * 54 = 304 and would end at 357, but the
                  // last column is 356.
                  ExpectPreviewAt(356, 25, PieceColour(0, true, false, kKing), "black king at the edge");
                  ExpectPreviewAt(300, 80, PieceColour(0, true, true, kKing), "white king");
                  ExpectPreviewAt(356, 100, kBackground, "below the rows");
                  driver.Press("3DPIECES");
              },
              [&] {
                  // The black pawn's box covers x 30 to 73 from y 10, and y 15 is above the White
                  // row, which starts at y 30.
                  ExpectPreviewAt(60, 15, PieceColour(0, false, false, kPawn), "black pawn");
                  // White's boxes reach down to y 117 and Black's only to y 97, so at y 110 only
                  // White can show.
                  ExpectPreviewAt(12, 110, PieceColour(0, false, true, kPawn), "white pawn");
                  ExpectPreviewAt(300, 115, PieceColour(0, false, true, kKing), "white king");
                  // The black king's box starts at 30 + 5 * 50 = 280 and ends at 323.
                  ExpectPreviewAt(320, 15, PieceColour(0, false, false, kKing), "black king");
                  ExpectPreviewAt(350, 125, kBackground, "past the rows");
                  driver.Press("SKINCANCEL");
              }});
    EXPECT_EQ(resources.messages, std::vector<std::string>{});
}

// No pack offers the board or the flat pieces: those parts show the empty
// preview, their buttons change nothing, and confirming keeps their settings.
TEST_F(SkinsDialog, PartWithoutPacksKeepsItsSetting) {
    skins.WritePack("sub/deep/c.dll", PreviewPack(2, false, false, true));
    // Neither name belongs to a listed pack, so they can come back at the end only if the dialog
    // leaves them alone.
    settings.store.WriteString("skin\\board", "OLD.DLL");
    settings.store.WriteString("skin\\plain", "OLDER.DLL");
    const bool confirmed = RunSkins({
        [&] {
            EXPECT_TRUE(Shown().board_names.empty());
            ExpectPreviewAt(10, 10, kBackground, "no board");
            // With an empty list there is no entry to wrap to, so UP and DOWN must do nothing.
            driver.Press("UP");
        },
        [&] { driver.Press("DOWN"); },
        [&] { driver.Press("2DPIECES"); },
        [&] {
            // The index stays 0 although the list is empty, so it must not be used without
            // checking the list first.
            EXPECT_EQ(Shown().plain_index, 0);
            ExpectPreviewAt(80, 25, kBackground, "no flat pieces");
            driver.Press("DOWN");
        },
        [&] { driver.Press("3DPIECES"); },
        [&] {
            ExpectPreviewAt(60, 15, PieceColour(2, false, false, kPawn), "perspective black pawn of C");
            driver.Press("SKINOK");
        },
    });
    EXPECT_TRUE(confirmed);
    // The parts without packs return their old names and not empty ones; only the perspective part
    // takes its name from a list.
    EXPECT_EQ((std::vector<std::string>{chosen[0], chosen[1], chosen[2]}),
              (std::vector<std::string>{"OLD.DLL", "OLDER.DLL", "SUB//DEEP//C.DLL"}));
    EXPECT_EQ(Stored("skin\\board"), "OLD.DLL");
    EXPECT_EQ(Stored("skin\\plain"), "OLDER.DLL");
    EXPECT_EQ(Stored("skin\\volume"), "SUB//DEEP//C.DLL");
}

// Without a "skin" folder nothing is listed, packs beside it are not taken
// for skins, and the folder the game runs in stays current.
TEST_F(SkinsDialog, NoSkinFolderListsNothingAndKeepsTheCurrentFolder) {
    std::filesystem::remove_all(std::filesystem::path(plat::CurrentDirectory()) / "skin");
    const std::string home = plat::CurrentDirectory();
    const auto beside = plat::WritePack(PreviewPack(0, true, true, true));
    // The stream is a temporary and closes at the end of this statement, so the pack is completely
    // on disk before the dialog looks for it.
    std::ofstream(std::filesystem::path(home) / "beside.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(beside.data()), static_cast<std::streamsize>(beside.size()));
    // The second opening shows that confirming the first one left neither a list nor a changed
    // folder behind.
    for (int opening = 0; opening < 2; ++opening) {
        const bool confirmed = RunSkins({[&] {
            EXPECT_TRUE(Shown().board_names.empty());
            EXPECT_TRUE(Shown().plain_names.empty());
            EXPECT_TRUE(Shown().volume_names.empty());
            EXPECT_EQ(plat::CurrentDirectory(), home);
            driver.Press("SKINOK");
        }});
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(plat::CurrentDirectory(), home);
    }
    // The caller still gets the default name for a part with nothing stored, but that default must
    // not be written into the settings.
    EXPECT_EQ(chosen[0], "skin01.dll");
    EXPECT_EQ(Stored("skin\\board"), "(none)");
}

// A missing preview picture is named once; what could be drawn stays.
TEST_F(SkinsDialog, MissingPreviewPictureIsNamedOnce) {
    // Leaves out the flat white king. Its row is drawn in the preview that opens first, so the
    // message is due at once.
    skins.WritePack("a.dll", PreviewPack(0, true, true, true, "WPKOROL"));
    settings.store.WriteInt("skindlg", 2001);
    RunSkins({[&] {
                  ExpectPreviewAt(80, 25, PieceColour(0, true, false, kPawn), "black pawn");
                  // Going to the board and back draws the flat preview a second time, which must
                  // not repeat the message.
                  driver.Press("BOARD");
              },
              [&] { driver.Press("2DPIECES"); }, [&] { driver.Press("SKINCANCEL"); }});
    // Stops the test here if there is no message, since the next line reads element 0.
    ASSERT_EQ(resources.messages.size(), 1u);
    EXPECT_NE(resources.messages[0].find("WPKOROL"), std::string::npos) << resources.messages[0];
}

}  // namespace
}  // namespace app
