/*
 * Checks two small building blocks: the script that maps characters to columns of a glyph strip,
 * and the search that fills a list with files of one type. For glyphs, ParseGlyphScript yields
 * parallel lists of characters and offsets, and PlaceGlyphs turns these and a text into source
 * columns and pen positions. The file tests build a real folder tree for each test and compare the
 * paths that ScanFolder and SetType collect. ScanFolder replaces the list's contents, while
 * SetType searches the current folder and adds to them. Since the current folder belongs to the
 * whole process, the fixture saves and restores it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files/current_directory.h"
#include "platform/files/path_resolution.h"
#include "temp_dir.h"
#include "toolkit/files/file_list.h"
#include "toolkit/glyphs/glyph_script.h"

namespace tk {
namespace {

// The first line names the colour picture and the mask picture; each later line gives a character
// and the column where its glyph starts. The letter O and the digit 0 are separate glyphs.
const char kDigits[] =
    "digits digits_\r\nA 0\r\nB 10\r\nC 20\r\nD 30\r\nE 40\r\nF 49\r\nG 57\r\nH 67\r\n1 76\r\n2 84\r\n"
    "3 93\r\n4 102\r\n5 111\r\n6 120\r\n7 128\r\n8 137\r\n9 146\r\n0 155\r\n- 164\r\n: 171\r\nO 178\r\n* 186";

// The two lists run in parallel, except that offsets has one more entry at the end. Glyph i lies
// between offsets[i] and offsets[i + 1], so the last character needs that extra entry.
struct Font {
    std::vector<char> chars;
    std::vector<int> offsets;
};

Font DigitsFont(const std::string& text = kDigits) {
    // The result is used unchecked, so the text passed in has to parse.
    auto script = ParseGlyphScript(text);
    Font f{script->chars, script->offsets};
    // The last glyph, '*', starts at 186. Its width comes out as 196 - 186 - 1 = 9, because the
    // column just before the next offset is not part of a glyph.
    f.offsets.push_back(196);  // strip width
    return f;
}

TEST(GlyphScript, ReadsNamesAndPairsWithOrWithoutFinalBreak) {
    const auto plain = ParseGlyphScript(kDigits);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->colour_picture, "digits");
    EXPECT_EQ(plain->mask_picture, "digits_");
    EXPECT_EQ(plain->chars.size(), 22u);
    EXPECT_EQ(plain->chars.back(), '*');
    EXPECT_EQ(plain->offsets.back(), 186);
    const auto with_break = ParseGlyphScript(std::string(kDigits) + "\r\n");
    EXPECT_EQ(with_break->chars, plain->chars);
    EXPECT_EQ(with_break->offsets, plain->offsets);
    // an incomplete last pair adds nothing
    EXPECT_EQ(ParseGlyphScript("a b\r\nX 1\r\nY")->chars, std::vector<char>{'X'});
    // The first line has to hold both picture names; with one word there is no result at all.
    EXPECT_FALSE(ParseGlyphScript("lonely"));
}

TEST(GlyphPlacement, PenAdvancesSixWhateverTheCharacter) {
    const Font f = DigitsFont();
    struct Case {
        const char* text;
        std::vector<int> pens;
        std::vector<int> lefts;
    };
    // A lower-case e finds the glyph of E at 40. A blank has no glyph but still moves the pen, so
    // the 1 after it lands at 6. Z is not in the strip and gives no placement.
    const Case cases[] = {
        {"12:05", {0, 6, 12, 18, 24}, {76, 84, 171, 155, 111}},
        {"e2-e4", {0, 6, 12, 18, 24}, {40, 84, 164, 40, 102}},
        {"Z", {}, {}},
        {" 1", {6}, {76}},
    };
    for (const Case& c : cases) {
        std::vector<int> pens, lefts;
        for (const GlyphPlacement& p : PlaceGlyphs(f.chars, f.offsets, c.text, 0)) {
            pens.push_back(p.pen_x);
            lefts.push_back(p.left);
        }
        EXPECT_EQ(pens, c.pens) << c.text;
        EXPECT_EQ(lefts, c.lefts) << c.text;
    }
}

TEST(GlyphPlacement, GlyphWidthsFollowTheNextOffset) {
    const Font f = DigitsFont();
    const auto a = PlaceGlyphs(f.chars, f.offsets, "A", 3);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].pen_x, 3);
    EXPECT_EQ(a[0].left, 0);
    EXPECT_EQ(a[0].width, 9);  // columns 0..8
    const auto star = PlaceGlyphs(f.chars, f.offsets, "*", 0);
    EXPECT_EQ(star[0].left, 186);
    EXPECT_EQ(star[0].width, 9);  // columns 186..194
    // offsets out of order leave a glyph with no columns: skipped
    const auto broken = PlaceGlyphs({'X', 'Y'}, {10, 5, 20}, "XY", 0);
    // X would run from 10 back to 5 and is dropped, but the pen still advances, which puts Y at 6.
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].pen_x, 6);
}

// Builds a tree with matching files on three levels, one of them with a mixed-case extension, and
// a text file that must never be listed. temp_ must stay declared before root_, which is
// initialised from it.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "music" / "Rock" / "Deep");
        Touch("music/a.mp3");
        Touch("music/Rock/b.Mp3");
        Touch("music/Rock/Deep/c.mp3");
        Touch("music/notes.txt");
        Touch("music/z.mp3");
        saved_ = std::filesystem::current_path();
    }
    // Runs before the members are destroyed, so the process is no longer inside the temporary
    // folder when temp_ goes away.
    void TearDown() override { std::filesystem::current_path(saved_); }
    // Opening a stream for writing creates the file but not its folder, so the folder has to exist
    // beforehand.
    void Touch(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }
    static std::vector<std::string> Paths(const CFileList& list) {
        std::vector<std::string> out;
        for (const auto& item : list.items) out.push_back(item->GetPath());
        return out;
    }

    TempDir temp_;
    std::filesystem::path root_ = temp_.path();
    std::filesystem::path saved_;
};

TEST_F(FileListTest, OwnMatchesFirstThenSubFoldersDepthFirstUpperCased) {
    CFileList list;
    std::filesystem::current_path(root_);
    list.ScanFolder("music\\", "MP3");
    // The folder's own files keep the given prefix. Below it, each sub-folder name is followed by
    // a double slash, so Rock's file comes out as MUSIC\ROCK//B.MP3, ahead of those in Deep.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"MUSIC\\A.MP3", "MUSIC\\Z.MP3", "MUSIC\\ROCK//B.MP3",
                                                     "MUSIC\\ROCK//DEEP//C.MP3"}));
    EXPECT_EQ(std::filesystem::current_path(), root_);
    // the upper-cased entries still name the files on a case-sensitive disk
    for (const auto& item : list.items) EXPECT_TRUE(plat::FileExists(item->GetPath())) << item->GetPath();
    list.ScanFolder("MUSIC\\rock\\", "MP3");  // letter case of the stored path does not matter
    // Two entries and not six: a new scan drops what the previous one found.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"MUSIC\\ROCK\\B.MP3", "MUSIC\\ROCK\\DEEP//C.MP3"}));
    list.ScanFolder("missing\\", "MP3");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
}

TEST_F(FileListTest, LinkLoopsAreWalkedOnce) {
    // The link leads from inside music back to music, so following it without a check would list
    // the same four files again and again.
    std::filesystem::create_directory_symlink(root_ / "music", root_ / "music" / "Rock" / "loop");
    CFileList list;
    list.ScanFolder((root_ / "music").string() + "/", "MP3");
    EXPECT_EQ(list.GetCount(), 4);
}

// A walk reads a bounded number of folder entries, whatever the tree (the
// music folder set to "/"): a folder's own files and the sub-folders first
// in order are found, and the rest of the tree is never read.
TEST_F(FileListTest, AWalkStopsOnceItHasReadItsShareOfEntries) {
    std::filesystem::create_directories(root_ / "music" / "Big");
    std::filesystem::create_directories(root_ / "music" / "Zed");
    for (int i = 0; i < 300; ++i) Touch("music/Big/" + std::to_string(i) + ".mp3");
    Touch("music/Zed/last.mp3");
    const std::string folder = (root_ / "music").string() + "/";

    CFileList whole;
    whole.ScanFolder(folder, "MP3");
    // The four files from SetUp, 300 in Big and one in Zed. This shows that the default share is
    // large enough for the whole tree.
    EXPECT_EQ(whole.GetCount(), 4 + 300 + 1);

    constexpr size_t kShare = 100;
    CFileList bounded(kShare);
    bounded.ScanFolder(folder, "MP3");
    const std::vector<std::string> found = Paths(bounded);
    ASSERT_GE(found.size(), 2u);
    // The music folder alone has six entries of which two match, so a share of 100 entries must
    // give fewer than 100 files. Big, with 300, uses up the rest before Zed is reached.
    EXPECT_LT(found.size(), kShare);
    EXPECT_EQ(found[0], plat::UpperAscii(folder) + "A.MP3");
    EXPECT_EQ(found[1], plat::UpperAscii(folder) + "Z.MP3");
    for (const std::string& path : found) EXPECT_EQ(path.find("ZED"), std::string::npos) << path;

    // The same share bounds a search of the current folder.
    std::filesystem::current_path(root_ / "music" / "Big");
    CFileList here(kShare);
    here.SetType("MP3");
    EXPECT_LT(here.GetCount(), static_cast<int>(kShare));
}

TEST_F(FileListTest, SetTypeSearchesTheCurrentFolderAndAdds) {
    std::filesystem::create_directory(root_ / "skin");
    Touch("skin/skin01.dll");
    Touch("skin/skin02.DLL");
    Touch("skin/readme");
    Touch("skin/pic.jpg");
    Touch("skin/pic.jpeg");
    std::filesystem::current_path(root_ / "skin");
    CFileList list;
    list.SetType("DLL");
    list.SetType("DLL");
    // The second call adds the same files again; duplicates are kept until Clear is called.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"SKIN01.DLL", "SKIN02.DLL", "SKIN01.DLL", "SKIN02.DLL"}));
    list.Clear();
    list.SetType("JPEG");
    // Type JPEG stands for the extension jpg, so pic.jpeg is not found. Type names are
    // case-sensitive, as the lower-case call below shows.
    EXPECT_EQ(Paths(list), std::vector<std::string>{"PIC.JPG"});
    list.Clear();
    list.SetType("jpeg");  // unknown type: names without an extension
    EXPECT_EQ(list.pattern, "*.");
    EXPECT_EQ(Paths(list), std::vector<std::string>{"README"});
}

}  // namespace
}  // namespace tk
