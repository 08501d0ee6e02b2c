#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/shell/launch.h"
#include "platform/shell/owned_process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A stand-in program that writes each argument it receives on its own line
// to $QV_ARGS_OUT, then renames the file into place so a reader never sees half.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QV_ARGS_OUT.tmp\"\n"
    "/bin/mv \"$QV_ARGS_OUT.tmp\" \"$QV_ARGS_OUT\"\n";

// Asks `done` until it holds, for at most 10 s: a started program takes a moment.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
        old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir_.path() / "bin").c_str(), 1);
        setenv("QV_ARGS_OUT", (dir_ / "args.txt").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        unsetenv("QV_ARGS_OUT");
        fs::current_path(saved_cwd_);
    }

    void Install(const fs::path& rel, mode_t mode = 0755) { chmod(dir_.Write(rel, kRecorder).c_str(), mode); }

    // The arguments the recorder received, one per line; empty after 10 s.
    std::vector<std::string> RecordedArguments() {
        auto file = dir_ / "args.txt";
        Eventually([&] { return fs::exists(file); });
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The FIFO the stand-ins wait on: opening it to read blocks until a
    // writer comes, and none does.
    bool MakeNeverWritten() { return mkfifo((dir_ / "never-written").c_str(), 0600) == 0; }

    TempDir dir_;
    fs::path saved_cwd_;
    std::string old_path_;
};

TEST_F(ShellTest, OpenDocumentHandsTheWholePathToXdgOpen) {
    Install("bin/xdg-open");
    dir_.Write("Help/help page; rm -rf $HOME.html", "<html>");
    EXPECT_EQ(plat::OpenDocument("help\\HELP PAGE; rm -rf $HOME.html"), plat::LaunchResult::kStarted);
    auto args = RecordedArguments();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(fs::path(args[0]).filename(), "xdg-open");
    EXPECT_EQ(args[1], (dir_ / "Help/help page; rm -rf $HOME.html").string());
}

TEST_F(ShellTest, StartProgramPassesArgumentsUnchanged) {
    Install("server");
    const std::vector<std::string> arguments{"two words", "a;b", "$(touch x)", "'q\"", "-x", ""};
    EXPECT_EQ(plat::StartProgram("SERVER", arguments), plat::LaunchResult::kStarted);
    auto args = RecordedArguments();
    ASSERT_EQ(args.size(), arguments.size() + 1);
    EXPECT_EQ(args[0], (dir_ / "server").string());
    for (size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(args[i + 1], arguments[i]);
    EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(ShellTest, ReportsAMissingFileApartFromOtherFailures) {
    dir_.Write("help/help.html", "<html>");
    Install("not-executable", 0644);
    // No xdg-open on PATH: the document exists, so this is not "not found".
    EXPECT_EQ(plat::OpenDocument("help/help.html"), plat::LaunchResult::kFailed);
    EXPECT_EQ(plat::OpenDocument("help/missing.html"), plat::LaunchResult::kFileNotFound);
    EXPECT_EQ(plat::StartProgram("server.exe"), plat::LaunchResult::kFileNotFound);
    EXPECT_EQ(plat::StartProgram("not-executable"), plat::LaunchResult::kFailed);
    EXPECT_EQ(plat::StartProgram("help"), plat::LaunchResult::kFileNotFound);  // a folder
}

// Stand-ins for an owned program: each start appends its process id to
// "starts", then the program runs until it is stopped, or not. It runs by
// waiting to read a FIFO no one ever writes to (see MakeNeverWritten).
constexpr const char* kRunUntilStopped = "exec /bin/cat never-written\n";
struct OwnedCase {
    const char* name;
    std::string body;
};
const OwnedCase kOwnedCases[] = {
    {"ends when asked", kRunUntilStopped},
    {"ignores the request", std::string("trap '' TERM\n") + kRunUntilStopped},
};

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST_F(ShellTest, OwnedProcessRunsOnceAndIsStoppedWhateverItDoes) {
    ASSERT_TRUE(MakeNeverWritten());
    for (const OwnedCase& c : kOwnedCases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "starts");
        chmod(dir_.Write("server", "#!/bin/sh\necho $$ >> starts\n" + c.body).c_str(), 0755);
        plat::OwnedProcess server;
        EXPECT_EQ(server.Start("SERVER"), plat::LaunchResult::kStarted);
        EXPECT_EQ(server.Start("server"), plat::LaunchResult::kStarted);  // the one running answers
        Eventually([&] { return !ReadWholeFile(dir_ / "starts").empty(); });
        const std::string starts = ReadWholeFile(dir_ / "starts");
        ASSERT_EQ(std::count(starts.begin(), starts.end(), '\n'), 1) << starts;
        const pid_t pid = std::stoi(starts);
        EXPECT_TRUE(server.Running());
        server.Stop();
        EXPECT_FALSE(server.Running());
        EXPECT_TRUE(ProcessGone(pid));
    }
}

// One that ended by itself is reaped and can be started again; one that
// goes with its owner is stopped too.
TEST_F(ShellTest, OwnedProcessEndedOrOwnerGone) {
    chmod(dir_.Write("quits", "#!/bin/sh\necho $$ >> starts\nexit 3\n").c_str(), 0755);
    plat::OwnedProcess quits;
    ASSERT_EQ(quits.Start("quits"), plat::LaunchResult::kStarted);
    Eventually([&] { return !quits.Running(); });
    EXPECT_FALSE(quits.Running());
    ASSERT_EQ(quits.Start("quits"), plat::LaunchResult::kStarted);
    Eventually([&] { return !quits.Running(); });
    const std::string starts = ReadWholeFile(dir_ / "starts");
    EXPECT_EQ(std::count(starts.begin(), starts.end(), '\n'), 2) << starts;

    fs::remove(dir_ / "starts");
    ASSERT_TRUE(MakeNeverWritten());
    chmod(dir_.Write("runs", std::string("#!/bin/sh\necho $$ >> starts\n") + kRunUntilStopped).c_str(), 0755);
    pid_t pid = 0;
    {
        plat::OwnedProcess runs;
        ASSERT_EQ(runs.Start("runs"), plat::LaunchResult::kStarted);
        Eventually([&] { return !ReadWholeFile(dir_ / "starts").empty(); });
        pid = std::stoi(ReadWholeFile(dir_ / "starts"));
    }
    EXPECT_TRUE(ProcessGone(pid));

    plat::OwnedProcess missing;
    EXPECT_EQ(missing.Start("server.exe"), plat::LaunchResult::kFileNotFound);
    EXPECT_FALSE(missing.Running());
    missing.Stop();  // nothing to stop
    Install("not-executable", 0644);
    plat::OwnedProcess refused;
    EXPECT_EQ(refused.Start("not-executable"), plat::LaunchResult::kFailed);
    EXPECT_FALSE(refused.Running());
}

}  // namespace
