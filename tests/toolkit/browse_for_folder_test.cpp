/*
 * Checks how a start folder is resolved and what BrowseForFolder hands back, without showing a
 * picker. ScriptedPicker installs a callback that returns a prepared answer and records the title
 * and start folder it was given, so Answer has to come before the call under test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/folders/browse_for_folder.h"

namespace tk {
namespace {

TEST(BrowseForFolder, StartFolderIsResolvedAgainstTheCurrentFolder) {
    struct Case {
        const char* start;
        const char* current;
        const char* want;
    };
    // Backslashes become slashes and a closing separator is kept; an absolute start ignores the
    // current folder, and an empty one stays empty.
    const Case cases[] = {
        {"MP3/GUITAR", "/game", "/game/MP3/GUITAR"},
        {"MP3\\GUITAR\\", "/game/", "/game/MP3/GUITAR/"},
        {"/music", "/game", "/music"},
        {"", "/game", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveStartFolder(c.start, c.current), c.want) << c.start;
}

class ScriptedPicker : public ::testing::Test {
protected:
    // The installed callback captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { SetFolderPicker(nullptr); }
    void Answer(std::optional<std::string> answer) {
        SetFolderPicker([this, answer](plat::Window*, const std::string& title, const std::string& start) {
            seen_title = title;
            seen_start = start;
            return answer;
        });
    }
    std::string seen_title;
    std::string seen_start;
};

TEST_F(ScriptedPicker, ChosenFolderEndsWithOneSeparator) {
    const std::string tmp = std::filesystem::temp_directory_path().string();
    struct Case {
        std::string chosen;
        std::string want;
    };
    const Case cases[] = {{tmp, tmp + "/"}, {tmp + "/", tmp + "/"}, {"/", "/"}};
    for (const Case& c : cases) {
        Answer(c.chosen);
        std::string out;
        ASSERT_TRUE(BrowseForFolder(nullptr, "Select dir 1", "/x", out)) << c.chosen;
        EXPECT_EQ(out, c.want);
    }
    EXPECT_EQ(seen_title, "Select dir 1");
    EXPECT_EQ(seen_start, "/x");
}

TEST_F(ScriptedPicker, CancelAndNonFoldersGiveFalse) {
    std::string out = "unchanged";
    Answer(std::nullopt);
    EXPECT_FALSE(BrowseForFolder(nullptr, "t", "a", out));
    Answer("/no/such/folder/anywhere");
    EXPECT_FALSE(BrowseForFolder(nullptr, "t", "a", out));
    EXPECT_EQ(out, "unchanged");
    const std::string current = std::filesystem::current_path().string();
    // The picker receives the relative start already joined to the current folder.
    EXPECT_EQ(seen_start, current + "/a");
}

}  // namespace
}  // namespace tk
