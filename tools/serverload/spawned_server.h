#pragma once
// The built server run as a child process on loopback with a data folder
// of its own, and what /proc tells of it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/serverload/process_memory.h"

extern char** environ;

namespace serverload {

class SpawnedServer {
public:
    // Starts `program` on a free port of `address`; Port() is 0 when it did
    // not start. "::" takes IPv6 clients beside the IPv4 ones.
    SpawnedServer(const std::string& program, const std::string& data_dir, const std::string& address = "127.0.0.1") {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // Its log, for what only the server can tell (how many passwords it checked).
        const std::string log = data_dir + "/server.log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {program, "--port", "0", "--address", address, "--data", data_dir};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        bool spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        server_out_ = fdopen(out[0], "r");
        char line[128] = "";
        unsigned port = 0;
        std::string said = spawned && fgets(line, sizeof line, server_out_) ? line : "";
        // "listening on ADDRESS:PORT"; an IPv6 address has colons of its own.
        if (said.starts_with("listening on " + address + ":") &&
            std::sscanf(said.c_str() + said.rfind(':') + 1, "%u", &port) == 1) {
            port_ = static_cast<uint16_t>(port);
        }
    }
    ~SpawnedServer() {
        Stop();
        if (server_out_) fclose(server_out_);
    }

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }

    // Files the server writes may not grow past `bytes` (a full disk, or an
    // operator's ulimit): the server must not end of the signal this sends.
    bool LimitFileSize(rlim_t bytes) {
        rlimit limit{bytes, RLIM_INFINITY};
        return prlimit(pid_, RLIMIT_FSIZE, &limit, nullptr) == 0;
    }

    // What the server printed after its first line, once it has stopped.
    const std::vector<std::string>& LastWords() {
        Stop();
        return last_words_;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Read to the end before waiting: a server with much to say would
        // otherwise block on a full pipe and never end.
        char line[128];
        while (server_out_ && fgets(line, sizeof line, server_out_)) last_words_.emplace_back(line);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // Forgets the peak of resident memory so far: the next peak is the
    // attack's own, not that of the set-up before it.
    void ResetPeakMemory() const { std::ofstream("/proc/" + std::to_string(pid_) + "/clear_refs") << "5"; }

    // Resident memory now and at its peak, in KiB.
    std::pair<long, long> ResidentKb() const { return serverload::ResidentKb(pid_); }

    // Processor time used so far (user and system), in seconds.
    double CpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t after_name = text.rfind(')');
        if (after_name == std::string::npos) return 0;
        std::vector<std::string> fields;
        size_t pos = after_name + 2;
        while (pos < text.size()) {
            size_t end = text.find(' ', pos);
            fields.push_back(text.substr(pos, end - pos));
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        // utime and stime are fields 14 and 15 of the whole line.
        if (fields.size() < 13) return 0;
        return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    FILE* server_out_ = nullptr;
    std::vector<std::string> last_words_;
};

}  // namespace serverload
