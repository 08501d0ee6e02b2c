/*
 * Checks the platform's file and folder choosers against a small temporary folder tree. Each test
 * opens a chooser on that tree, fills in names or picks rows, and compares the listing, status
 * text or returned path. The Run helper covers the modal cases by scheduling keys before it enters
 * the loop, and the folder test goes through BrowseForFolder with an idle hook that supplies the
 * key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dialogs/file_chooser.h"
#include "platform/files/current_directory.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "temp_dir.h"
#include "toolkit/folders/browse_for_folder.h"

namespace plat {
namespace {

class FileChooserTest : public ::testing::Test {
protected:
    FileChooserTest() {
        std::filesystem::create_directories(root_ / "problems" / "mates");
        // The two board files differ in the case of their extension and notes.txt does not match
        // the pattern, so a listing shows both how case is treated and that other files are left
        // out.
        std::ofstream(root_ / "problems" / "one.zqd") << "fen";
        std::ofstream(root_ / "problems" / "two.ZQD") << "fen";
        std::ofstream(root_ / "problems" / "notes.txt") << "x";
    }

    FileDialogOptions BoardFiles(ChooserMode mode) {
        FileDialogOptions options;
        options.mode = mode;
        options.title = mode == ChooserMode::Save ? "Save As" : "Open";
        options.filter_label = "Board file (*.zqd)";
        options.pattern = "*.zqd";
        options.default_extension = "zqd";
        options.file_name = "*.zqd";
        options.folder = (root_ / "problems").string();
        return options;
    }
    // Opens the dialog, runs `setup`, then runs it modally while the keys
    // arrive 10 ms apart.
    std::optional<std::string> Run(FileChooser& chooser, const std::function<void()>& setup, std::vector<Key> keys) {
        // The chooser is opened before setup runs, because setup works on its live controls.
        EXPECT_TRUE(chooser.Open());
        setup();
        // Keys are scheduled before RunModal blocks. With two keys they would arrive at Now() + 10
        // and Now() + 20.
        int64_t at = session.Now();
        for (Key key : keys)
            session.Backend().Schedule(at += 10, {InputEvent::Kind::KeyDown, {}, key, 0, static_cast<int>(key)});
        const int answer = RunModal(chooser);
        // An answer other than kIdOk becomes nullopt, so a test sees a cancelled chooser as no
        // path at all.
        return answer == kIdOk ? chooser.result() : std::nullopt;
    }

    HeadlessSession session{{800, 600}};
    TempDir temp_;
    // Initialized from temp_, so it must stay declared after it.
    std::filesystem::path root_ = temp_.path();
};

// The parent entry comes first, then folders in brackets, then files. two.ZQD is listed although
// the pattern is lower case, and the empty mates folder still offers the way back up.
TEST_F(FileChooserTest, ListsSubFoldersAndMatchingFiles) {
    FileChooser chooser(BoardFiles(ChooserMode::Open));
    ASSERT_TRUE(chooser.Open());
    EXPECT_EQ(chooser.Rows(), (std::vector<std::string>{"[..]", "[mates]", "one.zqd", "two.ZQD"}));
    chooser.EnterFolder(chooser.folder() + "/mates");
    EXPECT_EQ(chooser.Rows(), std::vector<std::string>{"[..]"});
}

// The typed "one" gets the default extension, and the result is the full path of one.zqd.
TEST_F(FileChooserTest, OpenTakesAnExistingFileTypedWithoutItsExtension) {
    FileChooser chooser(BoardFiles(ChooserMode::Open));
    const auto chosen = Run(chooser, [&] { chooser.name_line()->SetEditText("one"); }, {Key::Enter});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (root_ / "problems" / "one.zqd").string());
}

// Accept on a missing name only sets the status line, which already shows the completed name
// three.zqd. The chooser stays open, so it takes the Escape key to end the run.
TEST_F(FileChooserTest, OpenRefusesAMissingFileAndCancelGivesNothing) {
    FileChooser chooser(BoardFiles(ChooserMode::Open));
    const auto chosen = Run(chooser,
                            [&] {
                                chooser.name_line()->SetEditText("three");
                                chooser.Accept();
                                EXPECT_EQ(chooser.status(), "File not found: three.zqd");
                            },
                            {Key::Escape});
    EXPECT_FALSE(chosen);
}

// The first Accept only puts the question in the status line. Enter then accepts the unchanged
// name a second time, which confirms the replacement and returns the path.
TEST_F(FileChooserTest, SaveAsksBeforeReplacing) {
    FileChooser chooser(BoardFiles(ChooserMode::Save));
    const auto chosen = Run(chooser,
                            [&] {
                                chooser.name_line()->SetEditText("one.zqd");
                                chooser.Accept();
                                EXPECT_NE(chooser.status().find("already exists"), std::string::npos);
                            },
                            {Key::Enter});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (root_ / "problems" / "one.zqd").string());
}

TEST_F(FileChooserTest, DoubleClickOnAFolderEntersIt) {
    FileChooser chooser(BoardFiles(ChooserMode::Save));
    ASSERT_TRUE(chooser.Open());
    session.RunUntilIdle();
    const std::optional<Rect> found = chooser.list().RowRect(1);  // [mates]
    ASSERT_TRUE(found);
    const Rect row = *found;
    // The row rectangle is in the list's own coordinates, so it is converted to desktop
    // coordinates for the click. The offsets of 5 and 3 put the point inside the row.
    const Point at = chooser.list().ClientToDesktop({row.left + 5, row.top + 3});
    session.Click(at);
    session.Click(at);
    session.RunUntilIdle();
    EXPECT_EQ(chooser.folder(), (root_ / "problems" / "mates").string());
}

TEST_F(FileChooserTest, FolderChooserReturnsTheFolderWithTrailingSeparator) {
    std::string out;
    tk::SetFolderPicker(nullptr);  // the platform's chooser
    bool done = false;
    // BrowseForFolder blocks until the chooser closes, so Enter has to be pressed from the idle
    // hook. The done flag makes that happen once; true reports new work and false reports none.
    session.Backend().SetIdleHook([&]() {
        if (done) return false;
        done = true;
        session.PressKey(Key::Enter, 0, 13);
        return true;
    });
    ASSERT_TRUE(tk::BrowseForFolder(nullptr, "Select dir 1", (root_ / "problems").string(), out));
    session.Backend().SetIdleHook(nullptr);
    // The start folder is accepted unchanged, with a separator added at its end.
    EXPECT_EQ(out, (root_ / "problems").string() + "/");
}

TEST_F(FileChooserTest, FolderChooserStartsInTheCurrentDirectoryWhenTheStartIsNoFolder) {
    FileDialogOptions options;
    options.mode = ChooserMode::Folder;
    options.folder = std::string(5000, 'x');  // an over-long stored value
    FileChooser chooser(options);
    // The fallback is already in place before the chooser is opened.
    EXPECT_EQ(chooser.folder(), CurrentDirectory());
}

}  // namespace
}  // namespace plat
