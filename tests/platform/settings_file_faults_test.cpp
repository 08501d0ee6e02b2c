// Faults found by hostile-input and killed-writer trials of the settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fifo_guard.h"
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

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Takes every free descriptor below a small limit and gives them back.
class DescriptorsExhausted {
public:
    DescriptorsExhausted() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) taken_.push_back(fd);
        error_ = errno;
    }
    ~DescriptorsExhausted() {
        for (int fd : taken_) close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsExhausted(const DescriptorsExhausted&) = delete;
    DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;
    int error() const { return error_; }

private:
    rlimit saved_{};
    std::vector<int> taken_;
    int error_ = 0;
};

class SettingsFileFaults : public ::testing::Test {
protected:
    fs::path Folder() const { return home_.dir() / "maker"; }
    fs::path Path() const { return Folder() / "game.settings"; }

    qvtest::TempConfigHome home_;
};

// The reader sets aside a file past its limit, losing every setting; the
// writer must never make one.
TEST_F(SettingsFileFaults, ValueThatWouldOutgrowTheReadersLimitIsRefused) {
    SettingsFile file;
    ASSERT_EQ(file.Open(Path()), 0);
    ASSERT_EQ(file.Put("kept", SettingsKind::Text, B("yes")), 0);
    const Bytes before = ReadFile(Path());
    const Bytes huge(plat::kMaxSettingsFileBytes, 'x');
    EXPECT_EQ(file.Put("huge", SettingsKind::Bytes, huge), EFBIG);
    EXPECT_EQ(file.Find("huge"), nullptr);
    EXPECT_EQ(ReadFile(Path()), before);

    SettingsFile reopened;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(reopened.Open(Path()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(reopened.Find("kept"), nullptr);
    EXPECT_EQ(Listing(Folder()), (std::vector<std::string>{"game.settings"}));
}

// Running out of descriptors while another instance has changed the file:
// the sound file stays, the values in memory stay, writes wait, and once
// descriptors are free again the other instance's value is read.
TEST_F(SettingsFileFaults, FileThatCannotBeReadForNowIsNotDamage) {
    SettingsFile mine;
    SettingsFile other;
    ASSERT_EQ(mine.Open(Path()), 0);
    ASSERT_EQ(mine.Put("k", SettingsKind::Text, B("1")), 0);
    ASSERT_EQ(other.Open(Path()), 0);
    ASSERT_EQ(other.Put("k", SettingsKind::Text, B("2")), 0);
    const Bytes on_disk = ReadFile(Path());

    ::testing::internal::CaptureStderr();
    {
        DescriptorsExhausted limit;
        ASSERT_EQ(limit.error(), EMFILE);
        const plat::SettingsValue* k = mine.Find("k");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->data, B("1"));
        EXPECT_NE(mine.Find("k"), nullptr);
        EXPECT_EQ(mine.Put("new", SettingsKind::Text, B("n")), EMFILE);
    }
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_EQ(Listing(Folder()), (std::vector<std::string>{"game.settings"}));
    EXPECT_EQ(ReadFile(Path()), on_disk);

    ASSERT_NE(mine.Find("k"), nullptr);
    EXPECT_EQ(mine.Find("k")->data, B("2"));
    EXPECT_EQ(mine.Put("new", SettingsKind::Text, B("n")), 0);
    EXPECT_NE(other.Find("new"), nullptr);
}

TEST_F(SettingsFileFaults, FileTheUserCannotReadIsLeftWhereItIs) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    {
        SettingsFile file;
        ASSERT_EQ(file.Open(Path()), 0);
        ASSERT_EQ(file.Put("k", SettingsKind::Text, B("1")), 0);
    }
    fs::permissions(Path(), fs::perms::none);
    SettingsFile file;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(file.Open(Path()), 0);
    EXPECT_EQ(file.Find("k"), nullptr);
    EXPECT_EQ(file.Put("k", SettingsKind::Text, B("2")), EACCES);
    ::testing::internal::GetCapturedStderr();
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Listing(Folder()), (std::vector<std::string>{"game.settings"}));
    ASSERT_NE(file.Find("k"), nullptr);
    EXPECT_EQ(file.Find("k")->data, B("1"));
}

// A FIFO in the file's place, found at start-up or while running, must not
// block the program (with the folder lock held); it is no settings file.
TEST_F(SettingsFileFaults, FifoInTheFilesPlaceDoesNotBlock) {
    for (bool while_running : {false, true}) {
        SCOPED_TRACE(while_running ? "while running" : "at start-up");
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        SettingsFile file;
        if (while_running) {
            ASSERT_EQ(file.Open(Path()), 0);
            ASSERT_EQ(file.Put("k", SettingsKind::Text, B("1")), 0);
            fs::remove(Path());
        }
        ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
        ::testing::internal::CaptureStderr();
        bool refused = false;
        const bool in_time = qvtest::ReturnsWithoutAWriter(
            Path(), [&] { refused = (while_running || file.Open(Path()) == 0) && file.Find("k") == nullptr; });
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(in_time);
        EXPECT_TRUE(refused);
        EXPECT_TRUE(fs::is_fifo(Path().string() + ".corrupt"));
        EXPECT_EQ(file.Put("k", SettingsKind::Text, B("2")), 0);
        EXPECT_TRUE(fs::is_regular_file(Path()));
    }
}

// Writers killed mid-write leave their temporaries behind; the next open
// removes those of our naming, however recent, and nothing else.
TEST_F(SettingsFileFaults, TemporariesOfKilledWritersAreRemovedAtOpen) {
    fs::create_directories(Folder());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {"game.settings.tmp.Ab3dE9", true, true},  {"game.settings.tmp.zzzzzz", true, true},
        {"game.settings.tmp.Q1w2E3", false, true},  // killed a moment ago
        {"game.settings.tmp.Ab3dE", true, false},  {"game.settings.tmp.Ab3dE9.keep", false, false},
        {"game.settings.backup", false, false},    {"other.settings.tmp.Ab3dE9", false, false},
    };
    for (const auto& f : files) {
        std::ofstream(Folder() / f.name) << "partial";
        if (f.old) fs::last_write_time(Folder() / f.name, old);
    }
    fs::create_directory_symlink(Folder() / "elsewhere", Folder() / "game.settings.tmp.Link01");
    SettingsFile file;
    ASSERT_EQ(file.Open(Path()), 0);
    for (const auto& f : files) EXPECT_EQ(fs::exists(Folder() / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_symlink(Folder() / "game.settings.tmp.Link01"));
}

// The game killed while it saves, then started again at once: the restart
// finds no temporary left and the last value that reached the disk.
TEST_F(SettingsFileFaults, GameKilledWhileSavingLeavesNothingBehindAtItsRestart) {
    constexpr int kKills = 20;
    {
        SettingsFile first_run;
        ASSERT_EQ(first_run.Open(Path()), 0);
        ASSERT_EQ(first_run.Put("count", SettingsKind::Text, B("start")), 0);
    }
    int leftovers_seen = 0;
    for (int round = 0; round < kKills; ++round) {
        const size_t files_before = Listing(Folder()).size();
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            SettingsFile file;
            if (file.Open(Path()) != 0) _exit(1);
            for (unsigned i = 0;; ++i) file.Put("count", SettingsKind::Text, B(std::to_string(i)));
        }
        // Killed while a save's temporary is there, before its rename.
        while (Listing(Folder()).size() < 2) std::this_thread::yield();
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (Listing(Folder()).size() > files_before) ++leftovers_seen;

        SettingsFile restarted;
        ASSERT_EQ(restarted.Open(Path()), 0);
        EXPECT_EQ(Listing(Folder()), (std::vector<std::string>{"game.settings"})) << "round " << round;
        EXPECT_NE(restarted.Find("count"), nullptr);
    }
    EXPECT_GT(leftovers_seen, 0) << "no kill landed inside a save";
}

// Two instances saving at once: the one starting up removes no temporary
// the other is still writing, so no save of the other fails.
TEST_F(SettingsFileFaults, StartUpBesideAnInstanceThatSavesBreaksNoSave) {
    constexpr int kSaves = 100;
    SettingsFile running;
    ASSERT_EQ(running.Open(Path()), 0);
    std::atomic<bool> saving{true};
    std::thread restarts([&] {
        while (saving) {
            SettingsFile starting;
            EXPECT_EQ(starting.Open(Path()), 0);
        }
    });
    int failed = 0;
    for (int i = 0; i < kSaves; ++i)
        if (running.Put("v" + std::to_string(i), SettingsKind::Text, B("x")) != 0) ++failed;
    saving = false;
    restarts.join();
    EXPECT_EQ(failed, 0);
    SettingsFile reopened;
    ASSERT_EQ(reopened.Open(Path()), 0);
    for (int i = 0; i < kSaves; ++i) EXPECT_NE(reopened.Find("v" + std::to_string(i)), nullptr) << i;
}

}  // namespace
