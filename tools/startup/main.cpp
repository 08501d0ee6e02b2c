// Starts the built game on an X display and measures it from outside, as a
// player sees it: the time from exec to the first frame on the screen that
// shows the face and the board (median of several runs, with and without the
// splash picture), and on request how often the idle game wakes, the CPU it
// takes while idle, and its memory.
//
//   startup [--game PROGRAM] [--runs N] [--size WxH] [--idle SECONDS]
//           [--config FOLDER] [--display :N] [--memory]
//
// --memory measures memory only: the game at rest 5 s after its start with
// fresh settings, then a second game with every visual effect and square
// mark on after forty moves a side played on its board with the pointer.
//
// Without --display the tool starts an X server of its own at --size
// (default 1920x1080). --config copies a prepared settings folder into each
// run's fresh one (for measuring with preferences turned on).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "face_places.h"
#include "game_run.h"
#include "perspective_squares.h"
#include "played_game.h"
#include "screen_watch.h"

namespace {

using namespace startup;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 11;
// The screen counts as settled once unchanged this long.
constexpr int64_t kSettleUs = 1'500'000;
// The splash holds three seconds; its run is watched until well after.
constexpr int64_t kSplashRunUs = 6'000'000;
constexpr int64_t kGiveUpUs = 30'000'000;
// A pause between two looks leaves the X server free for the game.
constexpr auto kLookPause = std::chrono::milliseconds(1);
// Memory is read this long after the start, as a player would find it.
constexpr auto kMemoryAt = std::chrono::seconds(8);
// The memory measure reads the game at rest this long after its start.
constexpr auto kRestingMemoryAt = std::chrono::seconds(5);
// After the last move, the game is left this long before it is read.
constexpr auto kAfterGamePause = std::chrono::seconds(2);

struct Settings {
    std::string program = QV_GAME_PROGRAM;
    int runs = kDefaultRuns;
    int width = 1920, height = 1080;
    int idle_seconds = 0;
    std::string config;
    std::string display;
    bool memory = false;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: startup [--game PROGRAM] [--runs N] [--size WxH] [--idle SECONDS] [--config FOLDER] "
                 "[--display :N] [--memory]\n");
    return 2;
}

std::optional<Settings> ParseArguments(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--memory") {
            s.memory = true;
            continue;
        }
        if (i + 1 >= argc) return std::nullopt;
        const char* value = argv[++i];
        if (arg == "--game")
            s.program = value;
        else if (arg == "--runs")
            s.runs = std::max(1, std::atoi(value));
        else if (arg == "--idle")
            s.idle_seconds = std::max(1, std::atoi(value));
        else if (arg == "--config")
            s.config = value;
        else if (arg == "--display")
            s.display = value;
        else if (arg == "--size") {
            if (std::sscanf(value, "%dx%d", &s.width, &s.height) != 2) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return s;
}

int64_t MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// Screens of one run until the screen has settled on its final look.
std::vector<ScreenState> WatchRun(ScreenWatch& watch, const GameRun& game, bool splash) {
    std::vector<ScreenState> states;
    const std::vector<uint64_t> before = watch.Take();
    int64_t stable_since = 0;
    for (;;) {
        ScreenState state{MicrosecondsSince(game.StartedAt()), watch.Take()};
        if (states.empty() || state.tiles != states.back().tiles) stable_since = state.at_us;
        states.push_back(std::move(state));
        const int64_t now = states.back().at_us;
        const bool settled = states.back().tiles != before && now - stable_since >= kSettleUs;
        if (settled && (!splash || now >= kSplashRunUs)) return states;
        if (now >= kGiveUpUs) return {};
        std::this_thread::sleep_for(kLookPause);
    }
}

// When the face first showed: the first screen that matches the final one
// on every tile the splash does not cover. The splash's tiles are those in
// which the last screen before the final one differs from it; without the
// splash there are none.
struct RunTimes {
    double first_frame_ms = -1;
    double splash_ms = -1;
};

RunTimes FindTimes(const std::vector<ScreenState>& states, bool splash) {
    RunTimes times;
    if (states.empty()) return times;
    const std::vector<uint64_t>& last = states.back().tiles;
    std::vector<bool> covered(last.size(), false);
    const ScreenState* splash_state = nullptr;
    if (splash) {
        for (auto it = states.rbegin(); it != states.rend(); ++it)
            if (it->tiles != last) {
                splash_state = &*it;
                break;
            }
        if (splash_state)
            for (size_t t = 0; t < last.size(); ++t) covered[t] = splash_state->tiles[t] != last[t];
    }
    for (const ScreenState& state : states) {
        bool face = true;
        for (size_t t = 0; t < last.size() && face; ++t) face = covered[t] || state.tiles[t] == last[t];
        if (face && times.first_frame_ms < 0) times.first_frame_ms = static_cast<double>(state.at_us) / 1000.0;
        if (splash_state && times.splash_ms < 0 && state.tiles == splash_state->tiles)
            times.splash_ms = static_cast<double>(state.at_us) / 1000.0;
    }
    return times;
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSeries(const char* label, const std::vector<double>& values) {
    if (values.empty()) {
        std::printf("  %-26s no run showed it\n", label);
        return;
    }
    std::printf("  %-26s median %6.1f ms   (runs:", label, Median(values));
    for (double v : values) std::printf(" %.0f", v);
    std::printf(")\n");
}

GameRun::Options RunOptions(const Settings& s, const std::string& display, bool splash) {
    return {s.program, display, splash, s.config};
}

void MeasureStart(const Settings& s, const std::string& display, ScreenWatch& watch, bool splash) {
    std::vector<double> first_frames, splashes;
    for (int run = 0; run < s.runs; ++run) {
        GameRun game(RunOptions(s, display, splash));
        if (!game.Started()) {
            std::fprintf(stderr, "startup: cannot start %s\n", s.program.c_str());
            return;
        }
        const RunTimes times = FindTimes(WatchRun(watch, game, splash), splash);
        if (times.first_frame_ms >= 0) first_frames.push_back(times.first_frame_ms);
        if (times.splash_ms >= 0) splashes.push_back(times.splash_ms);
    }
    PrintSeries(splash ? "face and board (splash):" : "face and board:", first_frames);
    if (splash) PrintSeries("splash picture:", splashes);
}

// One more run without the splash, left alone once settled.
void MeasureIdle(const Settings& s, const std::string& display, ScreenWatch& watch) {
    GameRun game(RunOptions(s, display, false));
    if (!game.Started() || WatchRun(watch, game, false).empty()) {
        std::fprintf(stderr, "startup: the game did not settle\n");
        return;
    }
    std::this_thread::sleep_until(game.StartedAt() + kMemoryAt);
    const ProcessMemory memory = ReadProcessMemory(game.Pid());
    const ProcessUse before = ReadProcessUse(game.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(s.idle_seconds));
    const ProcessUse after = ReadProcessUse(game.Pid());
    const double seconds = s.idle_seconds;
    std::printf("idle over %d s:  %.2f wake-ups a second, CPU %.2f %%\n", s.idle_seconds,
                static_cast<double>(after.switches - before.switches) / seconds,
                100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds);
    std::printf("memory at %lld s:  resident %.1f MB, proportional %.1f MB, %d shared libraries\n",
                static_cast<long long>(kMemoryAt.count()), memory.resident_kb / 1024.0, memory.proportional_kb / 1024.0,
                memory.shared_libraries);
}

void PrintMemory(const char* label, const ProcessMemory& memory) {
    const auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    std::printf("  %-34s resident %.1f MB, proportional %.1f MB, %d shared libraries\n", label, mb(memory.resident_kb),
                mb(memory.proportional_kb), memory.shared_libraries);
    std::printf("  %-34s libraries %.1f, program %.1f, heap %.1f, anonymous %.1f, shared memory %.1f (MB resident)\n",
                "", mb(memory.libraries_kb), mb(memory.program_kb), mb(memory.heap_kb), mb(memory.anonymous_kb),
                mb(memory.shared_kb));
    std::fflush(stdout);
}

// The game at rest with fresh settings, and a game played with every effect on.
int MeasureMemory(const Settings& s, const std::string& display, ScreenWatch& watch) {
    std::printf("memory of %s on %dx%d:\n", s.program.c_str(), watch.Width(), watch.Height());
    {
        GameRun game(RunOptions(s, display, false));
        if (!game.Started() || WatchRun(watch, game, false).empty()) {
            std::fprintf(stderr, "startup: the game did not settle\n");
            return 1;
        }
        std::this_thread::sleep_until(game.StartedAt() + kRestingMemoryAt);
        PrintMemory("at rest 5 s after the start:", ReadProcessMemory(game.Pid()));
    }
    const std::filesystem::path folder = std::filesystem::path(s.program).parent_path();
    const auto centres = PerspectiveSquareCentres(folder);
    if (!centres) {
        std::fprintf(stderr, "startup: the board's skins in %s did not load\n", folder.c_str());
        return 1;
    }
    const std::filesystem::path prepared = MakeTempFolder("effects");
    Settings with_effects = s;
    with_effects.config = prepared.string();
    if (prepared.empty() || !WriteEveryEffectOn(prepared)) {
        std::fprintf(stderr, "startup: cannot prepare the settings\n");
        return 1;
    }
    GameRun game(RunOptions(with_effects, display, false));
    std::filesystem::remove_all(prepared);
    if (!game.Started() || WatchRun(watch, game, false).empty()) {
        std::fprintf(stderr, "startup: the game did not settle\n");
        return 1;
    }
    const int moves = PlayTwoPlayerGame(watch, display, FacePlaces({watch.Width(), watch.Height()}), *centres);
    std::this_thread::sleep_for(kAfterGamePause);
    const std::string label = "after " + std::to_string(moves) + " moves, every effect on:";
    PrintMemory(label.c_str(), ReadProcessMemory(game.Pid()));
    return moves == static_cast<int>(kFortyMoves.size() / 2) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = ParseArguments(argc, argv);
    if (!settings) return Usage();
    const Settings& s = *settings;
    std::unique_ptr<PrivateServer> server;
    std::string display = s.display;
    if (display.empty()) {
        server = std::make_unique<PrivateServer>(s.width, s.height);
        display = server->Name();
    }
    if (display.empty()) {
        std::fprintf(stderr, "startup: no X server (is Xvfb installed?)\n");
        return 1;
    }
    ScreenWatch watch(display);
    if (!watch.Ready()) {
        std::fprintf(stderr, "startup: cannot read the screen of %s\n", display.c_str());
        return 1;
    }
    if (s.memory) return MeasureMemory(s, display, watch);
    std::printf("%s on %dx%d, exec to first frame:\n", s.program.c_str(), watch.Width(), watch.Height());
    MeasureStart(s, display, watch, false);
    MeasureStart(s, display, watch, true);
    if (s.idle_seconds > 0) MeasureIdle(s, display, watch);
    return 0;
}
