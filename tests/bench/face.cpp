// The game's face: a full repaint of the frame with its buttons and six
// views composed and presented (headless, 1920x1080); the start-up from an
// empty window system to the first presented frame on the real backend;
// and the running game's resident memory, read from the game process
// itself. The last two need an X display and are skipped without one.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/board/display.h"
#include "app/board/piece_sprite.h"
#include "app/document/chess.h"
#include "app/face/main_frame.h"
#include "platform/files/current_directory.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "platform/ui/sdl_backend.h"
#include "platform/ui/window_system.h"
#include "toolkit/environment.h"

extern char** environ;

namespace {

constexpr plat::Size kDesktop{1920, 1080};

std::string TempSettingsFile() {
    return (std::filesystem::temp_directory_path() / ("qv_bench_face_" + std::to_string(getpid()))).string();
}

// The game as main() builds it, without the application object.
struct Game {
    plat::SettingsStore settings;
    std::unique_ptr<app::Chess> document;
    std::unique_ptr<app::CMainFrame> frame;
    app::Display* board = nullptr;

    bool Open() {
        settings.OpenFile(TempSettingsFile());
        tk::Env().settings = &settings;
        document = std::make_unique<app::Chess>(settings);
        frame = std::make_unique<app::CMainFrame>(
            settings, *document, [this](plat::Window& f, std::string_view line, plat::Point origin) {
                board = app::Display::CreateForFrame(&settings, f, *document, line, origin);
                return static_cast<plat::ViewWindow*>(board);
            });
        if (!frame->CreateFrame(plat::DesktopSize())) return false;
        frame->SetPieceDrawer([this](plat::Canvas& c, engine::Piece p, const plat::Rect& r) {
            if (const app::CPieceSprite* s = board ? board->GetPlainSprite(p) : nullptr) s->Draw2D(c, r, false);
        });
        return true;
    }
    ~Game() {
        frame.reset();
        document.reset();
        tk::Env().settings = nullptr;
        std::filesystem::remove(TempSettingsFile());
    }
};

// Invalidates the whole frame: every button and view erases and paints,
// then the desktop is composed and presented.
void BM_FullFaceRepaint(benchmark::State& state) {
    plat::CurrentDirectoryGuard back;
    plat::SetCurrentDirectory(QV_RUN_DIR);
    plat::HeadlessSession session(kDesktop);
    Game game;
    if (!game.Open()) {
        state.SkipWithError("the face could not be built");
        return;
    }
    game.frame->UpdateNow();
    for (auto _ : state) game.frame->Redraw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFaceRepaint)->Unit(benchmark::kMillisecond);

// From an empty process state to the first presented frame on the real
// backend: the window opened, the document, the face with its skins,
// painted and shown (the sound device opens with the first sound).
void BM_StartToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    plat::CurrentDirectoryGuard back;
    plat::SetCurrentDirectory(QV_RUN_DIR);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plat::StartWindowSystem(std::make_unique<plat::SdlBackend>("Chess", plat::Size{800, 600}));
        {
            Game game;
            if (!game.Open()) {
                state.SkipWithError("the face could not be built");
                break;
            }
            game.frame->UpdateNow();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
        }
        plat::StopWindowSystem();
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Reads a process's resident set in kilobytes.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The game program itself, running: its resident memory a few seconds in,
// face, board, engine, books and sounds loaded. One run.
void BM_RunningGameMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    const std::string config = std::filesystem::temp_directory_path() / ("qv_bench_game_" + std::to_string(getpid()));
    std::filesystem::create_directories(config);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env_text.emplace_back(*e);
    env_text.push_back("XDG_CONFIG_HOME=" + config);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, QV_RUN_DIR);
        std::string program = std::string(QV_RUN_DIR) + "/quorvel";
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started) {
            state.SkipWithError("the game did not start");
            break;
        }
        long peak = 0;
        for (int i = 0; i < 50; ++i) {  // five seconds: the splash, the face, the engine at rest
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            peak = std::max(peak, ResidentKb(pid));
        }
        state.counters["resident_MB"] = static_cast<double>(ResidentKb(pid)) / 1024.0;
        state.counters["peak_resident_MB"] = static_cast<double>(peak) / 1024.0;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(config);
}
BENCHMARK(BM_RunningGameMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
