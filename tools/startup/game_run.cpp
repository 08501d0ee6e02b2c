/*
 * Runs the game in a temporary folder of links and measures it from outside through /proc. The
 * GameRun constructor builds the folder, the settings and the environment before it spawns the
 * child, because the child starts inside that folder. The destructor ends the child and then
 * clears the folder. The two Read functions keep no state and take any pid, so a caller can sample
 * a running game repeatedly and compare the figures.
 */
#include "game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

extern char** environ;

namespace startup {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSplashPicture = "logo.jpg";

// Links to every file and folder beside the program, so the game finds its
// skins and media in its current folder as it does in its own.
void MirrorProgramFolder(const fs::path& program, const fs::path& folder, bool splash) {
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (!splash && name == kSplashPicture) continue;
        std::error_code ignored;
        fs::create_symlink(entry.path(), folder / name, ignored);
    }
}

// Inherited values of the two variables are dropped before the new ones are added, so the game
// finds just one of each. The compared lengths, 16 and 8, include the equals sign.
std::vector<std::string> GameEnvironment(const fs::path& config, const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + config.string());
    env.push_back("DISPLAY=" + display);
    return env;
}

}  // namespace

fs::path MakeTempFolder(const char* what) {
    // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
    // modifiable string.
    std::string pattern = (fs::temp_directory_path() / (std::string("qv_startup_") + what + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

GameRun::GameRun(const Options& options) {
    folder_ = MakeTempFolder("run");
    if (folder_.empty()) return;
    MirrorProgramFolder(options.program, folder_, options.splash);
    const fs::path config = folder_ / ".config";
    fs::create_directory(config);
    if (!options.config.empty())
        fs::copy(options.config, config, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::vector<std::string> env_text = GameEnvironment(config, options.display);
    std::vector<char*> env;
    // These pointers refer into env_text, which must stay alive and unchanged until the spawn.
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only; this process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    // What the game tells the terminal (the sound system's complaints) is not ours to show.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = options.program.string();
    char* argv[] = {program.data(), nullptr};
    started_at_ = std::chrono::steady_clock::now();
    // A failed spawn leaves the pid unspecified, so it is set back to -1 for Started() and the
    // destructor.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

GameRun::~GameRun() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits without a time limit, so the game has to end on SIGTERM. Waiting first also means
        // that the game no longer uses the folder when it is removed.
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    // Removes the links themselves, not the program's files they point to.
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

ProcessUse ReadProcessUse(pid_t pid) {
    ProcessUse use;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // The status file counts switches per thread, hence the sum over the task folder. Threads that
    // have already ended are no longer listed there. If the folder cannot be opened, the loop is
    // empty and the count stays 0.
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::stoll(line.substr(line.find(':') + 1));
    }
    // Fields 14 and 15 of stat: user and system time of the whole process.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or brackets, so fields are
    // counted from the last closing one.
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return use;
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    long long user = 0, system = 0;
    // The text now begins at field 3, the process state, so i matches the numbering of the whole
    // line.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoll(field);
        if (i == 15) system = std::stoll(field);
    }
    // Both times are in clock ticks: at 100 ticks a second, 250 ticks are 2.5 seconds.
    use.cpu_seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return use;
}

// Totals come from smaps_rollup; the split by kind comes from smaps, where each mapping has a
// header followed by its figures. The header picks the field that area points to, and the Rss line
// after it is added there.
ProcessMemory ReadProcessMemory(pid_t pid) {
    ProcessMemory memory;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream rollup(proc + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Rss:", 0) == 0) memory.resident_kb = std::stol(line.substr(4));
        if (line.rfind("Pss:", 0) == 0) memory.proportional_kb = std::stol(line.substr(4));
    }
    // This throws when the link cannot be read, so the process must still exist and be open to
    // inspection.
    const std::string program = fs::read_symlink(proc + "/exe").string();
    std::ifstream smaps(proc + "/smaps");
    std::set<std::string> libraries;
    long* area = nullptr;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (area) *area += std::stol(line.substr(4));
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [name]".
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        // Skips the other detail lines and leaves area as it is. "VmFlags: rd wr mr mw" has five
        // words like a header, but its first has no hyphen.
        if (!(fields >> range >> perms >> offset >> device >> inode) || range.find('-') == std::string::npos ||
            line.find(':') == std::string::npos || device.find(':') == std::string::npos)
            continue;
        // Takes the rest of the line, so a path with spaces stays whole; a mapping without a name
        // leaves it empty.
        std::getline(fields >> std::ws, name);
        if (name.find(".so") != std::string::npos && name.front() == '/') {
            // A library usually has several mappings; the set counts its path once.
            libraries.insert(name);
            area = &memory.libraries_kb;
        } else if (name == program) {
            area = &memory.program_kb;
        } else if (name == "[heap]") {
            // Must come before the test for a leading bracket below, which would count the heap as
            // anonymous.
            area = &memory.heap_kb;
        } else if (name.rfind("/SYSV", 0) == 0) {
            area = &memory.shared_kb;
        } else if (name.empty() || name.front() == '[') {
            area = &memory.anonymous_kb;
        } else {
            // Other mapped files belong to no group, so the parts can add up to less than
            // resident_kb.
            area = nullptr;
        }
    }
    memory.shared_libraries = static_cast<int>(libraries.size());
    return memory;
}

}  // namespace startup
