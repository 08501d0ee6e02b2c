// Time from the player's move to the engine's reply, through the game
// document, at each search-limit preset; and the memory a running game holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/document/chess.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "platform/settings_store.h"
#include "platform/time/clock.h"
#include "platform/ui/command_routing.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "tests/support/temp_dir.h"

namespace {

// Positions where the player (White) is to move.
const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PNBPN2/PB3PPP/2RQ1RK1 w - - 0 11",
};

// The board view as the document needs it: a window for its posted commands.
class View : public plat::ViewWindow, public app::BoardView {
public:
    plat::WindowId CommandWindow() const override { return Handle(); }
    void HighlightMove(const engine::Move&) override {}
    void ClearHighlights() override {}
    void ShowHint() override {}
    void ShowSearchStatus(const engine::SearchResult&) override {}
    bool IsTurned() const override { return false; }
    void SetTurned(bool) override {}
    void Toggle2D() override {}
    bool Is2D() const override { return false; }
    void LoadSkins(std::string_view, std::string_view, std::string_view) override {}
    void RedrawNow() override {}
};

struct Preset {
    const char* type;
    int value;  // plies or seconds
    int minutes;
};

// A document against the engine on the headless window system. The timed
// presets run on the real clock, so that their limits end the search.
class Game {
public:
    Game(const Preset& preset, bool real_clock) {
        if (real_clock) plat::InstallClock(&system_clock_);
        settings_.OpenFile(dir_ / "settings");
        settings_.WriteInt("Preferences/Use Book", 0);
        settings_.WriteInt("Preferences/Think When Idle", 0);
        settings_.WriteInt("Preferences/Show Comp. Move", 0);
        settings_.WriteString("Primary Time Control/Search Type", preset.type);
        settings_.WriteInt("Primary Time Control/ply", preset.value);
        settings_.WriteInt("Primary Time Control/Seconds", preset.value);
        settings_.WriteInt("Primary Time Control/Minutes", preset.minutes);
        chess_ = std::make_unique<app::Chess>(settings_);
        view_.Create({nullptr, {0, 0, 10, 10}, 100, "boardview", 0});
        view_.AttachDocument(chess_.get());
        chess_->AttachView(&view_);
    }
    ~Game() {
        chess_->AttachView(nullptr);
        view_.Destroy();
        chess_.reset();
        plat::InstallClock(&session_.Clock());
    }

    // Sets the position, plays the player's first legal move and returns
    // when the engine has answered.
    void PlayAndWait(const char* fen) {
        std::istringstream in(fen);
        engine::Board board;
        engine::ReadFen(in, board);
        chess_->LoadPosition(board);
        PlayOn();
    }
    // The player's first legal move in the game as it stands, and the
    // engine's answer; false when the player has no move.
    bool PlayOn() {
        engine::MoveList moves;
        if (engine::GenerateLegalMoves(chess_->GetBoard(), moves) == 0) return false;
        const int before = chess_->GetMoveLog().Current();
        chess_->SetCurrentMove(engine::UndoableMove(chess_->GetBoard(), moves[0]));
        view_.Post(plat::msg::kCommand, plat::CommandParam(app::cmd::kUserMove));
        while (chess_->GetMoveLog().Current() < before + 2) {
            // A mate or stalemate stops the clock: no answer comes.
            if (!plat::PumpOne() && chess_->GameClock().GetState() == app::ClockModel::State::kStopped) return false;
        }
        return true;
    }

private:
    TempDir dir_;
    plat::HeadlessSession session_{{800, 600}};
    plat::SystemClock system_clock_;
    plat::SettingsStore settings_;
    std::unique_ptr<app::Chess> chess_;
    View view_;
};

void Reply(benchmark::State& state, Preset preset, bool real_clock) {
    Game game(preset, real_clock);
    size_t i = 0;
    for (auto _ : state) game.PlayAndWait(kPositions[i++ % std::size(kPositions)]);
}

void BM_ReplyEasy(benchmark::State& state) { Reply(state, {"Ply", 1, 0}, false); }
void BM_ReplyMid(benchmark::State& state) { Reply(state, {"Ply", 3, 0}, false); }
void BM_ReplyHard(benchmark::State& state) { Reply(state, {"Time", 100, 0}, true); }
void BM_ReplyTopLevel(benchmark::State& state) { Reply(state, {"Game", 0, 100}, true); }

BENCHMARK(BM_ReplyEasy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplyMid)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each reply takes the preset's whole limit (about 100 s): one is enough.
BENCHMARK(BM_ReplyHard)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ReplyTopLevel)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Memory: the document and a game of forty moves a side, by the growth of
// the resident set.
void BM_GameMemory(benchmark::State& state) {
    for (auto _ : state) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        Game game({"Ply", 3, 0}, false);
        for (int move = 0; move < 40 && game.PlayOn(); ++move) {
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["max_rss_kb"] = static_cast<double>(after.ru_maxrss);
        state.counters["growth_kb"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss);
        state.counters["document_bytes"] = static_cast<double>(sizeof(app::Chess));
    }
}
BENCHMARK(BM_GameMemory)->Iterations(1);

}  // namespace
