// The built program: its options, its start-up line, its stop on a signal,
// and its refusals (a folder in use, a damaged accounts file).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "raw_client.h"
#include "server/password_hash.h"
#include "temp_dir.h"

extern char** environ;

namespace servertest {
namespace {

// A soft limit of this process (open descriptors, file size), lowered for
// the programs started while it lives (they inherit it) and put back
// afterwards.
class LoweredLimit {
public:
    LoweredLimit(int resource, rlim_t most) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = most;
        setrlimit(resource_, &lowered);
    }
    ~LoweredLimit() { setrlimit(resource_, &saved_); }

private:
    int resource_;
    rlimit saved_{};
};

// The program running with its output read through pipes; `limit` lowers
// one of its resource limits (RLIMIT_NOFILE, RLIMIT_FSIZE) to a figure.
// Signals are at their defaults in it, as when an operator starts it.
struct ResourceLimit {
    int resource;
    rlim_t most;
};
class Program {
public:
    explicit Program(std::vector<std::string> args, std::optional<ResourceLimit> limit = {}) {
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
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::optional<LoweredLimit> lowered;
        if (limit) lowered.emplace(limit->resource, limit->most);
        if (posix_spawn(&pid_, QV_SERVER_PROGRAM, &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
        lowered.reset();
        posix_spawnattr_destroy(&attributes);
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
    // Its exit code, or 128 + the signal that ended it; a program still
    // running after `limit_ms` is killed (a start that blocks for ever).
    int Wait(int limit_ms = 30000) {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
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

// The port the program says it listens on; 0 when it did not start.
uint16_t ListeningPort(Program& p) {
    std::smatch m;
    std::string line = p.FirstLine();
    return std::regex_search(line, m, std::regex(":([0-9]+)")) ? static_cast<uint16_t>(std::stoi(m[1])) : 0;
}

// The kind of the answer to a login, or -1 when none came (the real
// password hash takes its time).
int LoginAnswer(RawClient& c) {
    auto r = c.Receive(20000);
    return r ? r->kind : -1;
}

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
    // Earlier accounts files that must not hold up, fill or wrap round the start.
    const std::string header = "quorvel-server accounts 1\n";
    const std::string hash = *server::HashPassword("pw", server::HashCost::kMinimal);
    std::filesystem::create_directories(data / "fifo");
    mkfifo((data / "fifo/accounts").c_str(), 0600);
    std::filesystem::create_directories(data / "zero");
    std::filesystem::create_symlink("/dev/zero", data / "zero/accounts");
    std::filesystem::resize_file(data.Write("huge/accounts", header), (64 << 20) + 1);
    data.Write("long/accounts", header + std::string(600, 'a') + "\n");
    data.Write("rating/accounts", header + "alice\t" + hash + "\t2147483647\t2147483647\t0\t0\n");
    data.Write("count/accounts", header + "alice\t" + hash + "\t0\t0\t-1\t0\n");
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
        {{"--port", "0", "--data", (data / "fifo").string()}, 1, "accounts: not a regular file but a FIFO"},
        {{"--port", "0", "--data", (data / "zero").string()}, 1, "accounts: not a regular file but a character device"},
        {{"--port", "0", "--data", (data / "huge").string()}, 1, "accounts: too large: 67108865 bytes"},
        {{"--port", "0", "--data", (data / "long").string()}, 1, "line 2: longer than 512 bytes"},
        {{"--port", "0", "--data", (data / "rating").string()}, 1, "line 2: rating 2147483647 out of range"},
        {{"--port", "0", "--data", (data / "count").string()}, 1, "line 2: losses -1 out of range"},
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
    for (const char* refused : {"fifo", "zero", "huge", "long", "rating", "count"}) {
        EXPECT_FALSE(std::filesystem::exists(data / refused / "accounts.db")) << refused;
        EXPECT_FALSE(std::filesystem::exists(data / refused / "accounts.imported")) << refused;
    }
}

// Killed at any moment, the server has stored every account it accepted,
// and the next run leaves the folder tidy.
TEST(ServerProgram, AKilledServerLosesNoAcceptedAccount) {
    TempDir data;
    const std::vector<std::string> args = {"--port", "0", "--address", "127.0.0.1", "--data", data.path().string()};
    {
        Program server(args);
        RawClient c(ListeningPort(server));
        c.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "pw"));
        auto r = c.Receive(20000);
        ASSERT_TRUE(r && r->Is(Kind::kLogin));
        server.Signal(SIGKILL);
        server.Wait();
    }
    Program server(args);
    RawClient c(ListeningPort(server));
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
            std::vector<std::string>{"--port", "0", "--address", "127.0.0.1", "--data", (data / "d").string()},
            ResourceLimit{RLIMIT_NOFILE, most});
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

// A file-size limit (an operator's ulimit, a quota) fails a write as a full
// disk does: the registrations that cannot be stored are refused, every
// acknowledged one is kept and the server goes on.
TEST(ServerProgram, AFileSizeLimitRefusesRegistrationsAndKeepsServing) {
    constexpr rlim_t kFileLimit = 64 * 1024;
    constexpr int kAtOnce = 8, kMost = 200;
    const int accepted = static_cast<int>(Kind::kLogin), refusal = static_cast<int>(Kind::kPasswordRequired);
    TempDir data;
    const std::vector<std::string> args = {"--port", "0", "--address", "127.0.0.1", "--data", data.path().string()};
    int acknowledged = 0, refused = 0;
    // False when no answer came: the server has gone.
    auto count = [&](int answer, int i) {
        EXPECT_TRUE(answer == accepted || answer == refusal) << "registration " << i << ": the server has gone";
        (answer == accepted ? acknowledged : refused) += answer == accepted || answer == refusal;
        return answer != -1;
    };
    {
        Program server(args, ResourceLimit{RLIMIT_FSIZE, kFileLimit});
        const uint16_t port = ListeningPort(server);
        ASSERT_NE(port, 0) << server.Errors();
        std::vector<std::unique_ptr<RawClient>> crowd;
        // Each from a host of its own: more password work than this from
        // one host is refused at once, not for a full disk.
        for (int i = 0; i < kAtOnce; ++i) {
            crowd.push_back(std::make_unique<RawClient>(port, "127.0.3." + std::to_string(i + 1)));
            crowd.back()->SendRecord(server::TextRecord(Kind::kLogin, "r" + std::to_string(i), "", "pw"));
        }
        bool serving = true;
        for (int i = 0; i < kAtOnce; ++i) serving = count(LoginAnswer(*crowd[i]), i) && serving;
        for (int i = kAtOnce; serving && refused == 0 && i < kMost; ++i) {
            RawClient c(port);
            c.SendRecord(server::TextRecord(Kind::kLogin, "r" + std::to_string(i), "", "pw"));
            serving = count(LoginAnswer(c), i);
        }
        EXPECT_GT(refused, 0) << "the files never reached their limit";
        RawClient again(port);
        again.SendRecord(server::TextRecord(Kind::kLogin, "r0", "", "pw"));
        EXPECT_NE(LoginAnswer(again), -1) << "still serving";
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << "ended by the limit";
    }
    Program server(args);
    RawClient c(ListeningPort(server));
    c.SendRecord(server::TextRecord(Kind::kLogin, "counter", "", "pw"));
    ASSERT_EQ(LoginAnswer(c), accepted);
    c.SendRecord(server::TextRecord(Kind::kServerInfo, "counter", "", "STATISTIC"));
    auto page = c.Next();
    ASSERT_TRUE(page && page->Is(Kind::kServerInfo));
    std::smatch m;
    std::string text = server::PayloadText(*page);
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Accounts:([0-9]+)"))) << text;
    EXPECT_EQ(std::stoi(m[1]), acknowledged + 1) << "every acknowledged account is kept";
}

}  // namespace
}  // namespace servertest
