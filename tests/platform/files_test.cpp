/*
 * Exercises stored paths from plain text to the disk: translating separators, matching name
 * patterns, finding entries whose letter case differs, listing folders and moving the current
 * directory. The first two tests work on strings alone. The others create files in a temporary
 * folder and use relative paths, which resolve against the current directory. That directory
 * belongs to the whole process, so the fixture enters the folder before a test and leaves it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/current_directory.h"
#include "platform/files/directory_listing.h"
#include "platform/files/name_matching.h"
#include "platform/files/path_resolution.h"
#include "platform/files/stored_path.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(StoredPath, TranslatesBackslashesAndDoubledSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"MP3\\GUITAR\\", "MP3/GUITAR/"},
        {"SKIN//SUB//X.DLL", "SKIN/SUB/X.DLL"},
        {"help/help.html", "help/help.html"},
        {"\\\\abs\\x", "/abs/x"},
        {"", ""},
    };
    for (const auto& [stored, disk] : cases) EXPECT_EQ(plat::TranslateStoredPath(stored), disk) << stored;
}

TEST(NameMatching, FollowsTheProgramsPatterns) {
    // The pattern "*." takes names without a dot, plus the entries "." and "..", so README matches
    // and a.txt does not. In SKIN0?.DLL the question mark takes the 1 of skin01.dll, while
    // skin1.dll already fails at the 0.
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.mp3", "*.MP3", true},
        {"B.Mp3", "*.mp3", true},
        {"a.b.mp3", "*.MP3", true},
        {"a.mp3x", "*.MP3", false},
        {"x.jpeg", "*.JPG", false},
        {"mp3", "*.MP3", false},
        {"README", "*.", true},
        {"a.txt", "*.", false},
        {".", "*.", true},
        {"..", "*.", true},
        {".", "*.DLL", false},
        {".hidden", "*", true},
        {"anything.x", "*", true},
        {"..", "*", true},
        {"skin01.dll", "SKIN0?.DLL", true},
        {"skin1.dll", "skin0?.dll", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// Runs each test inside a fresh folder and restores the directory afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fs::current_path();
        ASSERT_TRUE(plat::SetCurrentDirectory(dir_.path().string()));
    }
    // Runs before dir_ is destroyed, so the process has left the temporary folder by the time its
    // member goes.
    void TearDown() override { fs::current_path(saved_); }

    TempDir dir_;
    fs::path saved_;
};

TEST_F(FilesTest, ResolvesNamesWithoutRegardToCase) {
    dir_.Write("Skin/SKIN01.DLL", "pack");
    dir_.Write("Skin/Sub/X.dll", "x");
    // These two names differ only in case, so the test needs a file system that keeps them apart.
    // BOTH/A.txt equals neither, and A.TXT is chosen because a capital A sorts before a small one
    // in byte order.
    dir_.Write("both/a.txt", "lower");
    dir_.Write("both/A.TXT", "upper");
    const fs::path root = dir_.path();
    const std::pair<const char*, fs::path> cases[] = {
        {"skin\\skin01.dll", root / "Skin/SKIN01.DLL"},
        {"SKIN//SUB//X.DLL", root / "Skin/Sub/X.dll"},
        {"both/a.txt", root / "both/a.txt"},  // the exact name wins
        {"BOTH/A.txt", root / "both/A.TXT"},  // else the first in byte order
        {"skin/new/file.txt", root / "Skin/new/file.txt"},
        {"skin/../SKIN/./skin01.DLL", root / "Skin/SKIN01.DLL"},
    };
    // Of skin/new/file.txt only the first part exists: it takes its disk spelling, Skin, and the
    // rest stays as written, so a path to something not yet created still resolves.
    for (const auto& [stored, disk] : cases) EXPECT_EQ(plat::ResolvePath(stored), disk) << stored;
    EXPECT_TRUE(plat::FileExists("skin/skin01.dll"));
    EXPECT_FALSE(plat::FileExists("skin"));
    EXPECT_TRUE(plat::FolderExists("SKIN"));
    EXPECT_FALSE(plat::FileExists("creds.avi"));
}

TEST_F(FilesTest, ListsMatchingEntriesWithFolders) {
    dir_.Write("a.mp3", "");
    dir_.Write("B.MP3", "");
    dir_.Write("c.mp3x", "");
    dir_.Write("README", "");
    dir_.Write("Rock/d.mp3", "");
    fs::create_directory(dir_ / "album.mp3");
    // A link back to the folder that holds it. The listing is expected to give it as "loop" with
    // no slash, so it does not count as a folder.
    fs::create_directory_symlink(dir_.path(), dir_ / "loop");

    auto names = [](std::string_view pattern) {
        std::vector<std::string> out;
        for (const auto& e : plat::ListDirectory(pattern)) out.push_back(e.name + (e.folder ? "/" : ""));
        return out;
    };
    using V = std::vector<std::string>;
    // The order ignores case: album.mp3 comes before B.MP3, although a capital B precedes a small
    // a in byte order. A folder whose name fits the pattern is listed too.
    EXPECT_EQ(names("*.MP3"), (V{"a.mp3", "album.mp3/", "B.MP3"}));
    EXPECT_EQ(names("*."), (V{"./", "../", "loop", "README", "Rock/"}));
    EXPECT_EQ(names("*"), (V{"./", "../", "a.mp3", "album.mp3/", "B.MP3", "c.mp3x", "loop", "README", "Rock/"}));
    // The folder part of a pattern chooses where to look and is left out of the names returned.
    EXPECT_EQ(names("rock\\*.mp3"), (V{"d.mp3"}));
    EXPECT_EQ(names("missing\\*"), V{});
}

TEST_F(FilesTest, CurrentDirectoryIsEnteredAndLeftSafely) {
    const std::string start = plat::CurrentDirectory();
    EXPECT_EQ(start, dir_.path().string());
    // A failed change must leave the directory as it was.
    EXPECT_FALSE(plat::SetCurrentDirectory("problems"));
    EXPECT_EQ(plat::CurrentDirectory(), start);

    // ".." out of a linked folder returns to where we came from, not the target's parent.
    dir_.Write("elsewhere/deep/skins/skin01.dll", "");
    dir_.Write("game/x", "");
    fs::create_directory_symlink(dir_ / "elsewhere/deep/skins", dir_ / "game/skin");
    ASSERT_TRUE(plat::SetCurrentDirectory("game"));
    ASSERT_TRUE(plat::SetCurrentDirectory("SKIN"));
    EXPECT_TRUE(fs::exists("skin01.dll"));
    // Stepping up from the link's target would land in elsewhere/deep, which holds no x.
    ASSERT_TRUE(plat::SetCurrentDirectory(".."));
    EXPECT_EQ(plat::CurrentDirectory(), (dir_ / "game").string());
    EXPECT_TRUE(fs::exists("x"));

    {
        plat::CurrentDirectoryGuard guard;
        ASSERT_TRUE(plat::SetCurrentDirectory("skin"));
        // The path in force when the guard was made no longer exists after this, so going back by
        // that name would fail.
        fs::rename(dir_ / "game", dir_ / "renamed");  // the guard still finds its way back
    }
    EXPECT_TRUE(fs::exists("x"));
}

}  // namespace
