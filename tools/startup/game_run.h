#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace startup {

// The game started as a player starts it, in a folder of its own that holds
// links to everything beside the program (without the splash picture when
// asked), with a fresh settings folder (or a copy of a prepared one).
class GameRun {
public:
    struct Options {
        std::filesystem::path program;
        std::string display;
        bool splash = false;
        std::filesystem::path config;  // copied into the fresh settings folder when set
    };
    explicit GameRun(const Options& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // The moment just before exec was asked for.
    std::chrono::steady_clock::time_point StartedAt() const { return started_at_; }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_at_;
};

// A new empty folder under the temporary folder; empty when none could be made.
std::filesystem::path MakeTempFolder(const char* what);

// What a process has used so far, over all its threads.
struct ProcessUse {
    long long switches = 0;  // voluntary and forced context switches: each a wake-up
    double cpu_seconds = 0;
};
ProcessUse ReadProcessUse(pid_t pid);

struct ProcessMemory {
    long resident_kb = 0;
    long proportional_kb = 0;
    int shared_libraries = 0;
    // Where the resident set lies.
    long libraries_kb = 0;  // shared libraries' code and data
    long program_kb = 0;    // the program file: code, data, embedded pack
    long heap_kb = 0;
    long anonymous_kb = 0;  // other private memory: large allocations, stacks
    long shared_kb = 0;     // shared memory segments (the window's pixels)
};
ProcessMemory ReadProcessMemory(pid_t pid);

}  // namespace startup
