/*
 * Exercises SettingsStore, the typed layer that reads and writes integers, text and binary blocks
 * by name under one key. Values are written, usually read back after Reopen so that they come from
 * the file, and compared with a default chosen to differ from the expected result. Other tests
 * cover a store that isn't open, conversions between kinds, and names that must stay distinct.
 * Writes return 0 on success, whereas reads report no error and fall back to the default or an
 * empty block.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "temp_config_home.h"

namespace {

using plat::SettingsStore;
using Bytes = std::vector<uint8_t>;

// Maps to brantoft/quorvel-20.settings under the config folder, the path that the tests below
// spell out.
constexpr const char* kKey = "Software\\Brantoft\\Quorvel 20";

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store_.Open(kKey), 0); }
    // Opening again drops what is in memory and reads the file afresh.
    void Reopen() { ASSERT_EQ(store_.Open(kKey), 0); }

    // Declared before the store, so the temporary folder is set up first and outlives the store,
    // whose destructor runs earlier.
    qvtest::TempConfigHome home_;
    SettingsStore store_;
};

TEST(SettingsStoreClosed, ReadsDefaultsAndWritesNothing) {
    qvtest::TempConfigHome home;
    SettingsStore store;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(store.WriteInt("x", 5), 0);
    EXPECT_NE(store.WriteString("s", "text"), 0);
    EXPECT_NE(store.WriteBinary("b", B("abc")), 0);
    EXPECT_EQ(store.ReadInt("x", 7), 7);
    EXPECT_EQ(store.ReadString("s", "dflt"), "dflt");
    EXPECT_TRUE(store.ReadBinary("b").empty());
    // Refused writes must not leave even an empty folder behind.
    EXPECT_TRUE(std::filesystem::is_empty(home.dir()));
}

TEST(SettingsStoreClosed, OpenFailsWhenTheFolderCannotBeMade) {
    qvtest::TempConfigHome home;
    // A plain file where the maker's folder belongs.
    { std::ofstream(home.dir() / "brantoft") << "x"; }
    SettingsStore store;
    EXPECT_NE(store.Open(kKey), 0);
    EXPECT_FALSE(store.IsOpen());
    // A failed Open leaves the store in the same state as one never opened, so the default comes
    // back.
    EXPECT_EQ(store.ReadInt("x", 3), 3);
}

TEST_F(SettingsStoreTest, FirstRunCreatesAnEmptyPrivateStore) {
    const auto folder = home_.dir() / "brantoft";
    const auto file = folder / "quorvel-20.settings";
    // SetUp has only called Open, so the file must exist before any value is written.
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(store_.ReadInt("Primary Time Control/ply", 2), 2);
    EXPECT_EQ(store_.ReadString("Preferences/folder", "MP3\\GUITAR\\"), "MP3\\GUITAR\\");
    // The default is not written back.
    Reopen();
    // Asks with 9 where the earlier read used 2: had that default been saved, 2 would come back
    // here.
    EXPECT_EQ(store_.ReadInt("Primary Time Control/ply", 9), 9);

    ASSERT_EQ(store_.WriteInt("a", 1), 0);
    // Checked again after a write, because saving must not loosen the mode the file was created
    // with.
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, ValuesOfEveryKindPersistAcrossReopen) {
    // Zero, both signs and both ends of the 32-bit range. The default used when reading back, 42,
    // isn't among them, so a lost value can't pass for a stored one.
    const int32_t ints[] = {0, 1, -1, INT32_MIN, INT32_MAX, 0x12345678};
    for (int32_t v : ints) ASSERT_EQ(store_.WriteInt("int" + std::to_string(v), v), 0);
    // The empty text must come back as empty and not as "dflt", which tells a stored empty value
    // from a missing one.
    const std::string texts[] = {"", "abc", "MP3\\GUITAR\\", "caf\xc3\xa9", std::string(5000, 'x')};
    for (size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_EQ(store_.WriteString("text" + std::to_string(i), texts[i]), 0);
    }
    const Bytes blocks[] = {Bytes{}, Bytes{0}, B("0123456789"), Bytes(300, 0xFF)};
    for (size_t i = 0; i < std::size(blocks); ++i) {
        ASSERT_EQ(store_.WriteBinary("block" + std::to_string(i), blocks[i]), 0);
    }

    Reopen();
    for (int32_t v : ints) EXPECT_EQ(store_.ReadInt("int" + std::to_string(v), 42), v) << v;
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store_.ReadString("text" + std::to_string(i), "dflt"), texts[i]) << i;
    }
    for (size_t i = 0; i < std::size(blocks); ++i) {
        EXPECT_EQ(store_.ReadBinary("block" + std::to_string(i)), blocks[i]) << i;
    }
    // ReadBinary takes no default, so a missing name gives the same empty result as the stored
    // empty block above.
    EXPECT_TRUE(store_.ReadBinary("never written").empty());
}

TEST_F(SettingsStoreTest, TextIsStoredWithItsTerminator) {
    ASSERT_EQ(store_.WriteString("t", "abc"), 0);
    EXPECT_EQ(store_.ReadBinary("t"), (Bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(store_.ReadString("t", ""), "abc");
    // A text ends at its first zero, as a C string would.
    ASSERT_EQ(store_.WriteString("z", std::string("ab\0cd", 5)), 0);
    EXPECT_EQ(store_.ReadBinary("z"), (Bytes{'a', 'b', 0}));
}

TEST_F(SettingsStoreTest, ReadsNeverRunPastTheStoredBytes) {
    struct Case {
        const char* what;
        Bytes stored;
        int32_t as_int;
        std::string as_text;
    };
    // None of the stored blocks reads as -77, so this result can only mean that the default was
    // used.
    const int32_t d = -77;
    const Case cases[] = {
        {"empty block", {}, 0, ""},
        {"one byte is zero-extended", {0x80}, 0x80, "\x80"},
        {"two bytes are zero-extended", {0xFF, 0xFF}, 0xFFFF, "\xFF\xFF"},
        {"three bytes", {1, 2, 3}, 0x030201, "\x01\x02\x03"},
        {"four bytes, little-endian", {0x78, 0x56, 0x34, 0x12}, 0x12345678, "xV4\x12"},
        {"five bytes give the default", {1, 2, 3, 4, 5}, d, "\x01\x02\x03\x04\x05"},
        {"unterminated text stops at the end", B("ab"), 0x6261, "ab"},
        {"text stops at the first zero", {'a', 0, 'b', 0}, 0x00620061, "a"},
        {"leading zero gives empty text", {0, 'x'}, 0x7800, ""},
    };
    // Each block is read both ways. As an integer, up to four bytes are taken low byte first and
    // the rest filled with zeros, so FF FF gives 65535 and not -1; five bytes are too many and
    // give the default. As text, the read ends at the first zero or at the end of the block.
    for (const Case& c : cases) {
        ASSERT_EQ(store_.WriteBinary(c.what, c.stored), 0);
        EXPECT_EQ(store_.ReadInt(c.what, d), c.as_int) << c.what;
        EXPECT_EQ(store_.ReadString(c.what, "dflt"), c.as_text) << c.what;
    }
    // Reads never check the kind: a text read as an integer and back.
    ASSERT_EQ(store_.WriteString("three", "abc"), 0);
    // With its terminator "abc" takes four bytes, 61 62 63 00, and still fits an integer. "abcd"
    // takes five, so the read below returns the default.
    EXPECT_EQ(store_.ReadInt("three", d), 0x00636261);
    ASSERT_EQ(store_.WriteString("four", "abcd"), 0);
    EXPECT_EQ(store_.ReadInt("four", d), d);
    ASSERT_EQ(store_.WriteInt("int", 65), 0);
    // 65 is stored as 41 00 00 00, which as text is "A" followed by the terminator.
    EXPECT_EQ(store_.ReadString("int", "dflt"), "A");
}

TEST_F(SettingsStoreTest, NamesIgnoreAsciiCaseOnly) {
    ASSERT_EQ(store_.WriteString("Preferences/Folder", "D:\\Music\\"), 0);
    EXPECT_EQ(store_.ReadString("Preferences/folder", "MP3\\GUITAR\\"), "D:\\Music\\");
    EXPECT_EQ(store_.ReadString("PREFERENCES/FOLDER", ""), "D:\\Music\\");
    ASSERT_EQ(store_.WriteString("preferences/folder", "E:\\"), 0);
    Reopen();
    EXPECT_EQ(store_.ReadString("Preferences/Folder", ""), "E:\\");

    // Bytes outside A-Z are compared exactly.
    ASSERT_EQ(store_.WriteInt("\xc3\xa9t\xc3\xa9", 1), 0);
    // The two spellings differ in A9 against 89, a gap of 0x20 just like that between ASCII cases,
    // yet these bytes must not be folded. In the next line only the ASCII letter T differs, so the
    // value is found.
    EXPECT_EQ(store_.ReadInt("\xc3\x89T\xc3\x89", 0), 0);
    EXPECT_EQ(store_.ReadInt("\xc3\xa9T\xc3\xa9", 0), 1);
    ASSERT_EQ(store_.WriteInt("skin\\board", 2), 0);
    // The backslash and the slash are different characters in a name; neither is turned into the
    // other.
    EXPECT_EQ(store_.ReadInt("skin/board", 0), 0);
}

TEST_F(SettingsStoreTest, OddNamesCannotForgeOtherValues) {
    ASSERT_EQ(store_.WriteInt("Preferences/Use Book", 1), 0);
    // Names a line-based or escaped format could mistake for records.
    const std::string names[] = {
        "x\nPreferences/Use Book",
        "Preferences/Use Book\n",
        "x=0\nPreferences/Use Book=0",
        "Preferences/Use Book=0",
        std::string("Preferences/Use Book\0", 21),
        "../../etc/passwd",
        "rating_\xff\xfe\\/",
        "",
        std::string(16383, 'n'),
    };
    for (size_t i = 0; i < std::size(names); ++i) {
        // Each name gets its own number, so two names treated as one would show up as a wrong
        // value when read back.
        ASSERT_EQ(store_.WriteInt(names[i], 100 + static_cast<int32_t>(i)), 0) << i;
    }
    // One byte past the longest accepted name, which is the last entry of the list.
    EXPECT_NE(store_.WriteInt(std::string(16384, 'n'), 0), 0);

    Reopen();
    // Still 1: none of the similar names replaced the original value.
    EXPECT_EQ(store_.ReadInt("Preferences/Use Book", -1), 1);
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(store_.ReadInt(names[i], -1), 100 + static_cast<int32_t>(i)) << i;
    }
    // Only the store's own file was made.
    std::vector<std::string> files;
    // The walk is recursive and lists folders as well, so a name such as "../../etc/passwd" that
    // was used as a path inside the config folder would add an entry here.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home_.dir())) {
        files.push_back(e.path().lexically_relative(home_.dir()).string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"brantoft", "brantoft/quorvel-20.settings"}));
}

}  // namespace
