/*
 * Writes skin packs into a test folder, loads them into a Display by three names (board, flat
 * pieces, perspective pieces) and checks the pictures, the messages and the current folder
 * afterwards. Recognisable sizes tell which pack a picture came from: the synthetic flat picture
 * is 600 x 500, the default one is not. A pack that can't be used gives a message and sends the
 * load on to skin01.dll. If that is absent too, the load returns false and the display must keep
 * what it had.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/display.h"
#include "board_fixture.h"
#include "platform/files/current_directory.h"
#include "platform/settings_store.h"
#include "test_resources.h"

namespace app {
namespace {

class SkinLoading : public ::testing::Test {
protected:
    // The pack with only the parts asked for, every picture included.
    std::vector<plat::PackInput> Pack(bool board, bool plain, bool volume, test::PackParts parts = {}) {
        // Only the text of an unwanted part is emptied. Its pictures stay in the pack, so a part
        // is refused for its missing text and not for a missing picture.
        if (!board) parts.board.clear();
        if (!plain) parts.plain.clear();
        if (!volume) parts.volume.clear();
        return test::SyntheticPackInputs(parts);
    }
    // Works on its own copy, so the caller's list is untouched. A name that isn't in the pack
    // leaves the copy unchanged.
    std::vector<plat::PackInput> Without(std::vector<plat::PackInput> in, const std::string& name) {
        std::erase_if(in, [&](const plat::PackInput& p) { return p.id.name() == name; });
        return in;
    }
    // One or two sizes from each part, enough to tell the synthetic pack from the default one.
    // Tests call it after a failed load as well, to show that the earlier parts are still in
    // place.
    void ExpectSyntheticParts() {
        EXPECT_EQ(view.pictures[kFlatPicture].GetSize(), (tk::Size{600, 500}));
        EXPECT_EQ(view.board_rect, (tk::Rect{20, 20, 420, 420}));
        EXPECT_EQ(view.sprites[11].flat_piece.GetSize(), (tk::Size{50, 50}));
        EXPECT_EQ(view.sprites[10].piece.GetSize(), (tk::Size{20, 40}));
    }

    // Members are built in this order and destroyed in reverse, so the folder and the message
    // catcher exist before the display and outlast it.
    test::SkinFolder folder;
    tk::test::TestResources messages;
    Display view{nullptr};
};

TEST_F(SkinLoading, ThreePartsFromThreePacks) {
    // Each pack offers one part only, so a part taken from the wrong pack would fail the load. The
    // names on disk differ in case from the names asked for below.
    folder.WritePack("board.dll", Pack(true, false, false));
    folder.WritePack("sub/plain.dll", Pack(false, true, false));
    folder.WritePack("VOLUME.DLL", Pack(false, false, true));
    // Stored names are upper case and may double their separators.
    EXPECT_TRUE(view.LoadSkinModules("BOARD.DLL", "SUB//PLAIN.DLL", "volume.dll"));
    EXPECT_EQ(messages.messages, std::vector<std::string>{});
    ExpectSyntheticParts();
    EXPECT_EQ(view.trapezoid[3], (tk::Point{580, 450}));
    EXPECT_DOUBLE_EQ(view.scale.far_speed, 0.6);
    EXPECT_DOUBLE_EQ(view.piece_scale_far, 0.75);
    // Rows scaled from 0.7656 (far) to 0.9844 (near), each when first drawn.
    for (int row : {0, 3, 7}) view.sprites[0].MakeRow(row);
    // Fractions are dropped: the 20 x 40 piece at 0.7656 is 15.3 x 30.6 and becomes 15 x 30, and
    // at 0.9844 it is 19.7 x 39.4 and becomes 19 x 39.
    EXPECT_EQ(view.sprites[0].rows[0].GetSize(), (tk::Size{15, 30}));
    EXPECT_EQ(view.sprites[0].rows[7].GetSize(), (tk::Size{19, 39}));
    EXPECT_EQ(view.sprites[0].shadow_rows[3].GetSize(), (tk::Size{25, 8}));
    // Measured against corners (100,50), (500,50), (580,450) and (20,450): at height 440 the left
    // edge is at x 22, so x 10 lies outside, and height 40 is above the top edge.
    EXPECT_TRUE(view.outline.Contains({300, 300}));
    EXPECT_FALSE(view.outline.Contains({10, 440}));
    EXPECT_FALSE(view.outline.Contains({300, 40}));
}

TEST_F(SkinLoading, MissingOrRefusedPacksFallBackToTheDefault) {
    folder.AddDefaultPack();
    // A pack outside "skin" must never be read, however the name reaches it.
    folder.Write("../outside.dll", plat::WritePack(Pack(true, true, true)));
    // A missing file, two ways up out of "skin", an absolute path, a drive path, an empty name, a
    // folder and a control character must all end in the same message and the same fallback.
    const char* names[] = {"nothere.dll", "../outside.dll", "sub/../../outside.dll", "/etc/passwd", "C:\\x.dll", "",
                           ".",           "a\x01.dll"};
    for (const char* name : names) {
        messages.messages.clear();
        // A new display for each name, so pictures from an earlier round can't satisfy the checks.
        Display fresh(nullptr);
        EXPECT_TRUE(fresh.LoadSkinModules(name, "skin01.dll", "skin01.dll")) << name;
        EXPECT_EQ(messages.messages, std::vector<std::string>{std::string("Can't find ") + name});
        EXPECT_GT(fresh.pictures[kPerspectivePicture].GetWidth(), 0) << name;
        // A 600 x 500 picture here would mean that the pack outside "skin" had been read.
        EXPECT_NE(fresh.pictures[kFlatPicture].GetSize(), (tk::Size{600, 500})) << name;
    }
}

TEST_F(SkinLoading, NoDefaultPackKeepsWhatWasShown) {
    folder.WritePack("good.dll", Pack(true, true, true));
    ASSERT_TRUE(view.LoadSkinModules("good.dll", "good.dll", "good.dll"));
    // Taken after the good load, so the last check covers the failing load alone: it must put the
    // current folder back on its error path too.
    const std::string before = plat::CurrentDirectory();
    EXPECT_FALSE(view.LoadSkinModules("gone.dll", "good.dll", "good.dll"));
    // The order matters: first the pack asked for, then the default tried in its place. The good
    // names for the other two parts don't save the load.
    EXPECT_EQ(messages.messages, (std::vector<std::string>{"Can't find gone.dll", "Can't load skin01.dll"}));
    ExpectSyntheticParts();
    EXPECT_EQ(plat::CurrentDirectory(), before);
}

TEST_F(SkinLoading, WithoutASkinFolderTheCurrentFolderStays) {
    std::filesystem::remove_all(folder.Root() / "skin");
    const std::string before = plat::CurrentDirectory();
    EXPECT_FALSE(view.LoadSkinModules("skin01.dll", "skin01.dll", "skin01.dll"));
    EXPECT_EQ(plat::CurrentDirectory(), before);
    // A width of -1 is what the picture reports when nothing has been loaded into it.
    EXPECT_EQ(view.pictures[kFlatPicture].GetWidth(), -1);
}

TEST_F(SkinLoading, DamagedPackGivesItsMessageThenTheDefault) {
    folder.AddDefaultPack();
    folder.Write("broken.dll", std::vector<uint8_t>(300, 0x5A));
    EXPECT_TRUE(view.LoadSkinModules("broken.dll", "skin01.dll", "skin01.dll"));
    // Exactly one message, because the default then loads without a complaint. The size is
    // asserted first since the next line reads element 0.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].find("broken.dll"), std::string::npos) << messages.messages[0];
}

// No default pack is added here, so each refusal makes the whole load fail and the good pack
// loaded first has to survive it.
TEST_F(SkinLoading, BadPartsAreRefusedAndThePreviousOnesKept) {
    folder.WritePack("good.dll", Pack(true, true, true));
    ASSERT_TRUE(view.LoadSkinModules("good.dll", "good.dll", "good.dll"));
    auto flat_rect_line = [](const std::string& line) {
        test::PackParts parts;
        // The blank after "flat" keeps the search from stopping at the "flatlooks" line. The
        // replacement ends before the CR LF, so later lines keep their numbers.
        const size_t start = parts.board.find("flat ");
        parts.board.replace(start, parts.board.find("\r\n", start) - start, line);
        return parts;
    };
    test::PackParts wrong_scales;
    wrong_scales.volume = test::SyntheticVolumeText("0 0.75");
    // The mask is 21 wide while the piece it belongs to is 20 x 40; one pixel of difference must
    // be enough for a refusal.
    auto mismatched = Pack(true, true, true);
    for (auto& p : mismatched)
        if (p.id.name() == "VM") p.data = tk::test::GreyJpeg(21, 40, 255);
    auto undecodable = Pack(true, true, true);
    for (auto& p : undecodable)
        if (p.id.name() == "P2") p.data = std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    auto replaced = [&](const std::string& name, std::vector<uint8_t> bytes) {
        auto pack = Pack(true, true, true);
        for (auto& p : pack)
            if (p.id.name() == name) p.data = bytes;
        return pack;
    };
    const auto huge = tk::test::WithFrameSize(tk::test::SolidJpeg(16, 16, 0), 8192, 8192);
    // Scales of 4 pass the text parser, whose own limit lies at or above 4, so this refusal has to
    // come from the size of the scaled picture.
    test::PackParts large_scales;
    large_scales.volume = test::SyntheticVolumeText("4 4");
    struct Case {
        std::vector<plat::PackInput> pack;
        const char* message;
    };
    // Each pack has one defect, so the message can name only that. Some limits follow from the
    // playing area: it runs from 20 to 420, which gives cells of 50, so a cell mask of 200 is too
    // large. The flat picture is 600 wide, so a mask of 700 exceeds it.
    const Case cases[] = {
        {Pack(false, true, true), "resource name not found"},
        {Pack(true, true, true, flat_rect_line("flat B2 20 20 20 420")),
         "Damaged skin bad.dll: BOARD line 2 gives no playing area"},
        {Without(Pack(true, true, true), "B2_"), "Damaged skin bad.dll: picture B2_ is missing"},
        {Without(Pack(true, true, true), "CM"), "Damaged skin bad.dll: picture CM is missing"},
        {undecodable, "Damaged skin bad.dll: picture P2 is damaged"},
        {Pack(true, true, true, wrong_scales), "Damaged skin bad.dll: VOLUME line 1 gives bad scales"},
        {mismatched, "Damaged skin bad.dll: picture VM does not match its picture's size"},
        {Without(Pack(true, true, true), "F7"), "Damaged skin bad.dll: picture F7 is missing"},
        // Sizes that would make the copies built from them huge.
        {replaced("B3", tk::test::SolidJpeg(2100, 8, 0)), "Damaged skin bad.dll: picture B3 is too large"},
        // Past what the decoder takes at all: still too large, not damaged.
        {replaced("B3", huge), "Damaged skin bad.dll: picture B3 is too large"},
        {replaced("F7", huge), "Damaged skin bad.dll: picture F7 is too large"},
        {replaced("FM", huge), "Damaged skin bad.dll: picture FM is too large"},
        {replaced("SM", huge), "Damaged skin bad.dll: picture SM is too large"},
        {replaced("CM", tk::test::GreyJpeg(200, 200, 255)), "Damaged skin bad.dll: picture CM is too large for a cell"},
        {replaced("LM", tk::test::GreyJpeg(700, 50, 255)),
         "Damaged skin bad.dll: picture LM is larger than its pictures"},
        {Pack(true, true, true, large_scales), "Damaged skin bad.dll: picture V5 is too large for its scale"},
    };
    for (const Case& c : cases) {
        folder.WritePack("bad.dll", c.pack);
        messages.messages.clear();
        EXPECT_FALSE(view.LoadSkinModules("bad.dll", "bad.dll", "bad.dll")) << c.message;
        ASSERT_FALSE(messages.messages.empty()) << c.message;
        // Only the first message is compared, since a message about the absent default can follow
        // it.
        EXPECT_EQ(messages.messages[0], c.message);
        ExpectSyntheticParts();
        // Rows are built on demand, so this also shows that the source piece and the scales behind
        // them are still those of the good pack: 20 x 40 at 0.7656 gives 15 x 30.
        view.sprites[0].MakeRow(0);
        EXPECT_EQ(view.sprites[0].rows[0].GetSize(), (tk::Size{15, 30})) << c.message;
        EXPECT_EQ(view.highlights.cells[0].looks[0].GetSize(), (tk::Size{16, 16})) << c.message;
    }
}

TEST_F(SkinLoading, TheDeliveredPackLoadsWhole) {
    folder.AddDefaultPack();
    EXPECT_TRUE(view.LoadSkinModules("SKIN01.DLL", "skin01.dll", "Skin01.dll"));
    EXPECT_EQ(messages.messages, std::vector<std::string>{});
    for (const auto& p : view.pictures) EXPECT_GT(p.GetWidth(), 0);
    for (const auto& s : view.sprites) {
        EXPECT_GT(s.flat_piece.GetWidth(), 0);
        // Rows stay unbuilt until asked for, so their width can't be checked before this call.
        s.MakeRow(7);
        EXPECT_GT(s.rows[7].GetWidth(), 0);
    }
    for (const auto& cell : view.highlights.cells) EXPECT_GT(cell.looks[2].GetWidth(), 0);
}

}  // namespace
}  // namespace app
