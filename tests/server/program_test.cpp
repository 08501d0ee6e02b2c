// The built program: its options, its start-up line, its stop on a signal,
// and its refusals (a folder in use, a damaged accounts file).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include "raw_client.h"
#include "temp_dir.h"

extern char** environ;

namespace servertest {
namespace {

// The soft limit on open descriptors, lowered for the programs started while
// it lives (they inherit it) and put back afterwards.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t most) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = most;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// The program running with its output read through pipes; `descriptors`
// caps how many it may open.
class Program {
public:
    explicit Program(std::vector<std::string> args, std::optional<rlim_t> descriptors = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        args.insert(args.begin(), QV_SERVER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::optional<DescriptorLimit> limit;
        if (descriptors) limit.emplace(*descriptors);
        if (posix_spawn(&pid_, QV_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        limit.reset();
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        out_ = fdopen(out[0], "r");
        err_fd_ = err[0];
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_) fclose(out_);
        close(err_fd_);
    }

    std::string FirstLine() {
        char line[256] = "";
        return fgets(line, sizeof line, out_) ? std::string(line) : std::string();
    }
    std::string Errors() {
        std::string all;
        char chunk[512];
        ssize_t n;
        while ((n = read(err_fd_, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
        return all;
    }
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Signal(int sig) { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    int err_fd_ = -1;
    bool exited_ = false;
};

TEST(ServerProgram, ListensServesAndStopsOnTerm) {
    TempDir data;
    Program server({"--port", "0", "--address", "127.0.0.1", "--data", (data / "d").string()});
    std::smatch m;
    std::string line = server.FirstLine();
    std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)\n");
    ASSERT_TRUE(std::regex_match(line, m, listening)) << line;
    auto port = static_cast<uint16_t>(std::stoi(m[1]));
    RawClient c(port);
    c.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "pw"));
    auto r = c.Receive(20000);  // the real password hash takes its time
    EXPECT_TRUE(r && r->Is(Kind::kLogin));
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(data / "d" / "accounts.db"));
    EXPECT_EQ(std::filesystem::status(data / "d").permissions(), std::filesystem::perms::owner_all);
}

TEST(ServerProgram, RefusesWhatItCannotServe) {
    TempDir data;
    data.Write("damaged/accounts", "quorvel-server accounts 1\nalice\tnot-a-hash\t0\t0\t0\t0\n");
    data.Write("garbage/accounts.db", std::string(4096, 'x'));
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        const char* message;
    };
    const Case cases[] = {
        {{"--port", "70000"}, 2, "not a port"},
        {{"--port"}, 2, "needs a value"},
        {{"--colour", "blue"}, 2, "unknown option"},
        {{"--address", "not-an-address", "--data", (data / "x").string()}, 1, "not an address"},
        {{"--port", "0", "--data", (data / "damaged").string()}, 1, "line 2: invalid password hash"},
        {{"--port", "0", "--data", (data / "garbage").string()}, 1, "not an account database"},
    };
    for (const Case& c : cases) {
        Program p(c.args);
        EXPECT_EQ(p.Wait(), c.exit_code) << c.message;
        EXPECT_NE(p.Errors().find(c.message), std::string::npos) << c.message;
    }
    EXPECT_EQ(ReadWholeFile(data / "damaged/accounts"), "quorvel-server accounts 1\nalice\tnot-a-hash\t0\t0\t0\t0\n")
        << "a damaged file is left as it was";
    EXPECT_FALSE(std::filesystem::exists(data / "damaged/accounts.db"));
    EXPECT_EQ(ReadWholeFile(data / "garbage/accounts.db"), std::string(4096, 'x'));
}

// Killed at any moment, the server has stored every account it accepted,
// and the next run leaves the folder tidy.
TEST(ServerProgram, AKilledServerLosesNoAcceptedAccount) {
    TempDir data;
    const std::vector<std::string> args = {"--port", "0", "--address", "127.0.0.1", "--data", data.path().string()};
    auto port_of = [](Program& p) {
        std::smatch m;
        std::string line = p.FirstLine();
        return std::regex_search(line, m, std::regex(":([0-9]+)")) ? static_cast<uint16_t>(std::stoi(m[1])) : 0;
    };
    {
        Program server(args);
        RawClient c(port_of(server));
        c.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "pw"));
        auto r = c.Receive(20000);
        ASSERT_TRUE(r && r->Is(Kind::kLogin));
        server.Signal(SIGKILL);
        server.Wait();
    }
    Program server(args);
    RawClient c(port_of(server));
    c.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "wrong"));
    auto r = c.Receive(20000);
    EXPECT_TRUE(r && r->Is(Kind::kPasswordRequired)) << "alice's account is there";
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data.path())) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"accounts.db", "lock"}));
}

TEST(ServerProgram, OneServerPerDataFolder) {
    TempDir data;
    Program first({"--port", "0", "--address", "127.0.0.1", "--data", data.path().string()});
    ASSERT_NE(first.FirstLine(), "");
    Program second({"--port", "0", "--address", "127.0.0.1", "--data", data.path().string()});
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_NE(second.Errors().find("in use by another server"), std::string::npos);
}

// However few descriptors it is given, the server either starts and stops
// cleanly or ends saying why; it never aborts.
TEST(ServerProgram, StartsOrSaysWhyUnderAnyDescriptorLimit) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' own checks fail for want of descriptors and end the program first";
#endif
    constexpr rlim_t kEnough = 16;
    constexpr int kLoaderFailed = 127;
    for (rlim_t most = 3; most <= kEnough; ++most) {
        TempDir data;
        auto server = std::make_optional<Program>(
            std::vector<std::string>{"--port", "0", "--address", "127.0.0.1", "--data", (data / "d").string()}, most);
        const std::string line = server->FirstLine();
        if (line.rfind("listening on ", 0) == 0) {
            server->Signal(SIGTERM);
            EXPECT_EQ(server->Wait(), 0) << most;
            continue;
        }
        EXPECT_LT(most, kEnough) << "the server does not start with " << kEnough << " descriptors";
        const int status = server->Wait();
        const std::string errors = server->Errors();
        if (status == kLoaderFailed && errors.find("error while loading shared libraries") != std::string::npos)
            continue;  // descriptors inherited from the test runner left the loader none
        EXPECT_EQ(status, 1) << most;
        EXPECT_EQ(errors.rfind("server: ", 0), 0u) << most << ": " << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << most << ": one line, " << errors;
    }
}

}  // namespace
}  // namespace servertest
