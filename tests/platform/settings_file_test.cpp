/*
 * Runs SettingsFile against real files in a temporary config folder and checks both what it
 * returns and what is left on disk. Several tests open two or more instances on one path, since an
 * instance must notice changes made by others and keep their values when it writes. Damaged files
 * are planted with WriteFile, and the folder listing then shows whether they were moved aside.
 * Messages are captured from stderr, where one newline counts as one report.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/settings_file.h"
#include "platform/settings_format.h"
#include "temp_config_home.h"

namespace {

namespace fs = std::filesystem;
using plat::SettingsFile;
using plat::SettingsKind;
using test::B;
using test::Bytes;
using test::ReadFile;

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before the caller opens it.
void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sorted because directory iteration has no fixed order and callers compare the whole list.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SettingsFileTest : public ::testing::Test {
protected:
    fs::path Folder() const { return home_.dir() / "maker"; }
    fs::path Path() const { return Folder() / "game.settings"; }

    qvtest::TempConfigHome home_;
};

TEST_F(SettingsFileTest, WritesArePrivateWhateverTheUmask) {
    // With a mask of 0 nothing is taken away from the requested modes, so the bits checked below
    // must come from the settings code itself. The mask belongs to the whole process.
    const mode_t old = umask(0);
    SettingsFile file;
    const int opened = file.Open(home_.dir() / "a" / "b" / "game.settings");
    ASSERT_EQ(file.Put("k", SettingsKind::Integer, B("abcd")), 0);
    umask(old);
    ASSERT_EQ(opened, 0);
    struct stat st {};
    // Both levels are missing before Open, so each folder made on the way must be private, not
    // just the innermost.
    for (const fs::path& dir : {home_.dir() / "a", home_.dir() / "a" / "b"}) {
        ASSERT_EQ(stat(dir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    ASSERT_EQ(stat(file.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(Listing(home_.dir() / "a" / "b"), (std::vector<std::string>{"game.settings"}));
}

TEST_F(SettingsFileTest, KindsAndSpellingSurviveReopen) {
    {
        SettingsFile file;
        ASSERT_EQ(file.Open(Path()), 0);
        ASSERT_EQ(file.Put("Preferences/Folder", SettingsKind::Text, B("x")), 0);
        ASSERT_EQ(file.Put("preferences/FOLDER", SettingsKind::Bytes, B("yz")), 0);
        ASSERT_EQ(file.Put("n", SettingsKind::Integer, B("1234")), 0);
    }
    // The first instance is gone by now, so these values can only come from the disk.
    SettingsFile file;
    ASSERT_EQ(file.Open(Path()), 0);
    const plat::SettingsValue* folder = file.Find("PREFERENCES/folder");
    ASSERT_NE(folder, nullptr);
    // The second Put replaced the kind and the data, but the name keeps the spelling of the first.
    EXPECT_EQ(folder->name, "Preferences/Folder");
    EXPECT_EQ(folder->kind, SettingsKind::Bytes);
    EXPECT_EQ(folder->data, B("yz"));
    ASSERT_NE(file.Find("N"), nullptr);
    EXPECT_EQ(file.Find("N")->kind, SettingsKind::Integer);
}

// Neither instance is reopened between the steps. When b writes, it has to take in "from a" first,
// or its save would drop that value; a and b must then each see the other's latest write through
// Find alone.
TEST_F(SettingsFileTest, TwoInstancesLoseNoValue) {
    SettingsFile a;
    SettingsFile b;
    ASSERT_EQ(a.Open(Path()), 0);
    ASSERT_EQ(b.Open(Path()), 0);
    ASSERT_EQ(a.Put("from a", SettingsKind::Integer, B("aaaa")), 0);
    ASSERT_EQ(b.Put("from b", SettingsKind::Integer, B("bbbb")), 0);
    ASSERT_NE(a.Find("from b"), nullptr);
    EXPECT_EQ(a.Find("from b")->data, B("bbbb"));
    ASSERT_EQ(a.Put("from b", SettingsKind::Integer, B("cccc")), 0);
    EXPECT_EQ(b.Find("from b")->data, B("cccc"));

    SettingsFile c;
    ASSERT_EQ(c.Open(Path()), 0);
    EXPECT_NE(c.Find("from a"), nullptr);
    EXPECT_NE(c.Find("from b"), nullptr);
}

TEST_F(SettingsFileTest, BadFileIsReportedOnceKeptAsideAndNotOverwritten) {
    plat::SettingsMap good;
    good.Put("old", SettingsKind::Integer, B("1234"));
    const Bytes valid = plat::EncodeSettings(good);
    Bytes flipped = valid;
    // The format puts magic and count in bytes 0-11, the kind at 12, the name size at 13-16 and
    // "old" at 17-19. Byte 20 is thus the low byte of the data size, and the flip turns 4 into 20
    // while the checksum stays as it was.
    flipped[20] ^= 0x10;
    struct Case {
        const char* what;
        Bytes bytes;  // empty with folder set: a folder in the file's place
        bool folder;
    };
    const Case cases[] = {
        {"text", B("Preferences/Use Book=1\n"), false},
        {"empty file", {}, false},
        {"truncated", Bytes(valid.begin(), valid.end() - 1), false},
        {"flipped bit", flipped, false},
        {"folder in its place", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        if (c.folder) {
            fs::create_directory(Path());
        } else {
            WriteFile(Path(), c.bytes);
        }

        // The capture spans Open and two lookups, so a report repeated by a later read would fail
        // the count of one.
        SettingsFile file;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(file.Open(Path()), 0);
        EXPECT_EQ(file.Find("old"), nullptr);
        EXPECT_EQ(file.Find("anything"), nullptr);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(report, "\n"), 1u) << report;
        EXPECT_NE(report.find(Path().string()), std::string::npos) << report;

        const fs::path aside = Path().string() + ".corrupt";
        // The bad file is renamed, not copied: nothing may remain under the original name until
        // the next write.
        EXPECT_EQ(Listing(Folder()), (std::vector<std::string>{"game.settings.corrupt"}));
        if (!c.folder) {
            EXPECT_EQ(ReadFile(aside), c.bytes);
        }

        ASSERT_EQ(file.Put("new", SettingsKind::Integer, B("5678")), 0);
        // Decoded straight from the disk, so the check doesn't lean on what the instance holds in
        // memory. A size of 1 shows that nothing of the bad file was carried over.
        auto reread = plat::DecodeSettings(ReadFile(Path()));
        ASSERT_TRUE(reread.values) << reread.error;
        EXPECT_EQ(reread.values->size(), 1u);
        EXPECT_NE(reread.values->Find("new"), nullptr);
        if (!c.folder) {
            EXPECT_EQ(ReadFile(aside), c.bytes);
        }
    }
}

TEST_F(SettingsFileTest, EarlierCopiesKeptAsideAreNeverReplaced) {
    fs::create_directories(Folder());
    const fs::path aside = Path().string() + ".corrupt";
    // The usual name for a set-aside file is already taken, so the next one has to get the suffix
    // ".1" and leave the first as it was.
    WriteFile(aside, B("first"));
    WriteFile(Path(), B("second"));
    SettingsFile file;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(file.Open(Path()), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(aside), B("first"));
    EXPECT_EQ(ReadFile(aside.string() + ".1"), B("second"));
}

TEST_F(SettingsFileTest, FileSpoiledWhileOpenIsReadAsEmptyAndReportedOnce) {
    SettingsFile file;
    ASSERT_EQ(file.Open(Path()), 0);
    ASSERT_EQ(file.Put("k", SettingsKind::Text, B("v")), 0);
    // Another program replaces the file with garbage.
    const fs::path other = Folder() / "other";
    // Written beside the target and renamed over it, so the path leads to a different file at once
    // and never shows a half-written one.
    WriteFile(other, B("garbage"));
    fs::rename(other, Path());

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(file.Find("k"), nullptr);
    // The second lookup must return null again without adding a second line to the report.
    EXPECT_EQ(file.Find("k"), nullptr);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(report, "\n"), 1u) << report;
    EXPECT_EQ(ReadFile(Path().string() + ".corrupt"), B("garbage"));
}

TEST_F(SettingsFileTest, RelativePathStaysPutWhenTheCurrentFolderChanges) {
    const fs::path before = fs::current_path();
    fs::create_directories(home_.dir() / "elsewhere");
    fs::current_path(home_.dir());
    SettingsFile file;
    // The relative path has to be resolved here, while the current folder is the right one; the
    // Put below runs from another folder.
    const int opened = file.Open("rel/game.settings");
    fs::current_path(home_.dir() / "elsewhere");
    const int put = file.Put("k", SettingsKind::Integer, B("1234"));
    // The current folder is shared by the whole process, so it is restored before any assertion
    // can leave the test.
    fs::current_path(before);
    ASSERT_EQ(opened, 0);
    ASSERT_EQ(put, 0);
    auto reread = plat::DecodeSettings(ReadFile(home_.dir() / "rel" / "game.settings"));
    ASSERT_TRUE(reread.values) << reread.error;
    EXPECT_NE(reread.values->Find("k"), nullptr);
    EXPECT_TRUE(fs::is_empty(home_.dir() / "elsewhere"));
}

TEST_F(SettingsFileTest, OpenFailsWhereNoFolderCanBeMade) {
    // A regular file stands where a parent folder is needed, so creating the folder must fail.
    WriteFile(home_.dir() / "plain", B("x"));
    SettingsFile file;
    EXPECT_NE(file.Open(home_.dir() / "plain" / "game.settings"), 0);
    EXPECT_FALSE(file.IsOpen());
    // After a failed Open the object stays usable but closed: writes return an error and lookups
    // find nothing.
    EXPECT_NE(file.Put("k", SettingsKind::Integer, B("1234")), 0);
    EXPECT_EQ(file.Find("k"), nullptr);
}

}  // namespace
