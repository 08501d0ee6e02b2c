/*
 * Drives the game from outside, as a user would: starts and stops its process, sends pointer input
 * through xdotool and reads the screen back through ffmpeg. ScreenSize and CaptureScreen interpret
 * what Output collects from a child's standard output, while the pointer functions only run their
 * command. The one lasting state is pid_, above zero while a started game has yet to be reaped.
 */
#include "game_driver.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "x_display.h"

extern char** environ;

namespace e2e {

namespace {

// Runs argv and returns what it wrote to standard output.
std::string Output(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: while it is open, read() would
    // never report the end of the output and the loop would hang.
    close(fds[1]);
    std::string out;
    char buffer[65536];
    ssize_t n;
    while (spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    // Reaped only after the pipe is drained. A child with more output than the pipe holds, such as
    // a screen capture, would block on writing while the parent waited for it.
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return out;
}

void Run(const std::vector<std::string>& argv) { plat::testing::RunProgram(argv); }

std::string Number(int v) { return std::to_string(v); }

}  // namespace

GameProcess::GameProcess(const std::string& program_folder, const std::string& config_home) {
    std::vector<std::string> env_text;
    std::string leak_options = "LSAN_OPTIONS=suppressions=" QV_SOURCE_DIR "/tests/e2e/game_leaks.supp";
    for (char** e = environ; *e; ++e) {
        // Left out because the game's own values are appended below; two entries of one name would
        // leave it open which one counts.
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) == 0 || std::strncmp(*e, "SDL_AUDIODRIVER=", 16) == 0) continue;
        if (std::strncmp(*e, "LSAN_OPTIONS=", 13) == 0) {
            // The caller's options are kept, joined by the colon that separates sanitizer options.
            leak_options += std::string(":") + (*e + 13);
            continue;
        }
        env_text.emplace_back(*e);
    }
    env_text.push_back("XDG_CONFIG_HOME=" + config_home);
    env_text.push_back("SDL_AUDIODRIVER=dummy");  // the test machine has no sound card
    // A sanitized build's game reports leaks at exit, and a leak fails its exit status.
    env_text.push_back(leak_options);
    // The pointers refer into env_text, so they are taken only once it is complete: a later
    // push_back could move the strings.
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder of the child alone. The program's path is looked up after that change, so
    // program_folder should be absolute.
    posix_spawn_file_actions_addchdir_np(&actions, program_folder.c_str());
    std::string program = program_folder + "/quorvel";
    char* argv[] = {program.data(), nullptr};
    // With pid_ at -1 the other methods do nothing, and WaitForExit returns -1 at once.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

// Waits without a limit for the game to end after SIGTERM. A game already reaped by WaitForExit is
// skipped, since its process number may belong to another process by then.
GameProcess::~GameProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void GameProcess::Kill(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

// Polls every 50 ms. The result is the exit status, or -1 if the game was ended by a signal, never
// started or is still running at the timeout. In the last case pid_ is kept, so the destructor
// still ends it.
int GameProcess::WaitForExit(int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

plat::Size ScreenSize() {
    std::istringstream in(Output({"xdotool", "getdisplaygeometry"}));
    plat::Size s;
    in >> s.width >> s.height;
    return s;
}

plat::Surface CaptureScreen(plat::Size size) {
    const char* display = std::getenv("DISPLAY");
    // Without the pointer: it would hide what lies under it.
    const std::string raw = Output({"ffmpeg", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                                    Number(size.width) + "x" + Number(size.height), "-i", display ? display : ":0",
                                    "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    plat::Surface shot(size);
    // Three bytes a pixel, so 1920 x 1080 needs exactly 6220800. Any other length means the
    // capture failed, and the surface is returned without a picture drawn in it.
    if (raw.size() != static_cast<size_t>(size.width) * size.height * 3) return shot;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x, p += 3) shot.Set(x, y, plat::Rgb(p[0], p[1], p[2]));
    return shot;
}

void Click(plat::Point p) { Run({"xdotool", "mousemove", Number(p.x), Number(p.y), "sleep", "0.1", "click", "1"}); }

void Hover(plat::Point p) { Run({"xdotool", "mousemove", Number(p.x), Number(p.y)}); }

void MoveAway() { Hover({1, 1}); }

// Pressed, moved in steps as a hand would, released.
void Drag(plat::Point from, plat::Point to) {
    std::vector<std::string> argv = {"xdotool", "mousemove", Number(from.x), Number(from.y),
                                     "sleep",   "0.15",      "mousedown",    "1"};
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing keeps the steps even and lands the last one exactly on the
        // target: from 100 to 130 gives 103, 107 and so on up to 130.
        const int x = from.x + (to.x - from.x) * i / kSteps;
        const int y = from.y + (to.y - from.y) * i / kSteps;
        for (const std::string& word :
             {std::string("sleep"), std::string("0.04"), std::string("mousemove"), Number(x), Number(y)})
            argv.push_back(word);
    }
    for (const char* word : {"sleep", "0.15", "mouseup", "1"}) argv.emplace_back(word);
    // The whole drag is one xdotool command, so no program start falls between its steps.
    Run(argv);
}

// Mean difference per colour channel, from 0 to 255, over the part of the area inside both
// surfaces. One channel off by 30 in a single pixel of a 10 x 10 area gives 30 / 300 = 0.1. An
// area outside either surface gives 0, the same as equal pictures.
double Difference(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area) {
    const plat::Rect r = area.Intersect(a.Bounds()).Intersect(b.Bounds());
    if (r.Empty()) return 0;
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const plat::Pixel p = a.At(x, y), q = b.At(x, y);
            for (int shift : {0, 8, 16}) sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
    return sum / (3.0 * r.Width() * r.Height());
}

}  // namespace e2e
