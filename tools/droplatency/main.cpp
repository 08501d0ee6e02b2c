// Replays real drags on the game on an X display and measures, from the
// outside, how long the screen takes to show them: from the button's
// release to the first change of the pixels where the piece lands, and from
// each pointer motion of a drag to the first change where the piece moves.
// The game runs with every visual effect and square mark on, in two-player
// mode, playing a forty-move game a side on its perspective board.
//
//   droplatency [--game PROGRAM] [--size WxH]... [--games N]
//
// Each size gets an X server of its own (default 1920x1080 and 2560x1440).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "area_watch.h"
#include "fake_input.h"
#include "tools/startup/face_places.h"
#include "tools/startup/game_run.h"
#include "tools/startup/perspective_squares.h"
#include "tools/startup/played_game.h"
#include "tools/startup/screen_watch.h"

namespace {

using namespace droplatency;
using startup::FacePlaces;

constexpr int kDefaultGames = 2;
constexpr int kStepsPerDrag = 8;
// The area a perspective piece, its shadow and its reflection cover around
// its centre, in face pixels, with room for the lift.
constexpr plat::Rect kPieceBox{-40, -92, 40, 32};
// A present shows within this long, or the event was not taken.
constexpr auto kShowsWithin = std::chrono::seconds(5);
// Before the next motion the last one's repaint must be over.
constexpr auto kMotionQuiet = std::chrono::milliseconds(8);
// After a drop the board counts as settled once unchanged this long: the
// move list, the clock's switch and a check notice's fade are over.
constexpr auto kBoardQuiet = std::chrono::milliseconds(300);
constexpr auto kStartGiveUp = std::chrono::seconds(30);
constexpr auto kSettleGiveUp = std::chrono::seconds(15);

struct Settings {
    std::string program = QV_GAME_PROGRAM;
    std::vector<plat::Size> sizes;
    int games = kDefaultGames;
};

int Usage() {
    std::fprintf(stderr, "usage: droplatency [--game PROGRAM] [--size WxH]... [--games N]\n");
    return 2;
}

std::optional<Settings> ParseArguments(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = argv[i + 1];
        if (arg == "--game") {
            s.program = value;
        } else if (arg == "--games") {
            s.games = std::max(1, std::atoi(value));
        } else if (arg == "--size") {
            plat::Size size;
            if (std::sscanf(value, "%dx%d", &size.width, &size.height) != 2) return std::nullopt;
            s.sizes.push_back(size);
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0) return std::nullopt;
    if (s.sizes.empty()) s.sizes = {{1920, 1080}, {2560, 1440}};
    return s;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

void PrintSeries(const char* label, const std::vector<double>& values) {
    if (values.empty()) {
        std::printf("  %-20s none measured\n", label);
        return;
    }
    std::printf("  %-20s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu)\n", label, Percentile(values, 0.5),
                Percentile(values, 0.9), Percentile(values, 1.0), values.size());
}

struct Latencies {
    std::vector<double> press, motion, release;
};

// Drives the game shown on one screen.
class DragPlayer {
public:
    DragPlayer(AreaWatch& watch, FakePointer& pointer, const FacePlaces& face,
               const std::array<plat::Point, 64>& centres)
        : watch_(watch), pointer_(pointer), face_(face), centres_(centres) {}

    // One move dragged square centre to square centre; false when the
    // board did not take it.
    bool Move(const char* move, Latencies& out) {
        const plat::Point from = centres_[static_cast<size_t>(startup::SquareIndex(move))];
        const plat::Point to = centres_[static_cast<size_t>(startup::SquareIndex(move + 2))];
        pointer_.MoveTo(face_.ToScreen(from));
        if (!Settle(PieceArea(from, from), kMotionQuiet)) return false;
        if (!Timed([&] { pointer_.Press(); }, PieceArea(from, from), out.press)) return false;
        Settle(PieceArea(from, from), kMotionQuiet);
        plat::Point at = from;
        for (int i = 1; i <= kStepsPerDrag; ++i) {
            const plat::Point next{from.x + (to.x - from.x) * i / kStepsPerDrag,
                                   from.y + (to.y - from.y) * i / kStepsPerDrag};
            if (next == at) continue;
            // A step that changes no screen pixel is no redraw to time.
            if (face_.ToScreen(next) != face_.ToScreen(at))
                Timed([&] { pointer_.MoveTo(face_.ToScreen(next)); }, PieceArea(at, next), out.motion);
            Settle(PieceArea(at, next), kMotionQuiet);
            at = next;
        }
        if (!Timed([&] { pointer_.Release(); }, PieceArea(to, to), out.release)) return false;
        return Settle(face_.ToScreen(startup::kBoardArea), kBoardQuiet);
    }

private:
    plat::Rect PieceArea(plat::Point a, plat::Point b) const {
        return face_.ToScreen(kPieceBox.Offset(a).Union(kPieceBox.Offset(b)));
    }

    bool Settle(const plat::Rect& area, Clock::duration still) {
        return watch_.Settle(area, still, Clock::now() + kSettleGiveUp);
    }

    // Records how long after `act` the area first changed.
    template <typename Act>
    bool Timed(Act act, const plat::Rect& area, std::vector<double>& out) {
        const std::vector<uint32_t> before = watch_.Take(area);
        const Clock::time_point sent = Clock::now();
        act();
        const auto shown = watch_.FirstChange(area, before, sent + kShowsWithin);
        if (shown) out.push_back(Milliseconds(*shown - sent));
        return shown.has_value();
    }

    AreaWatch& watch_;
    FakePointer& pointer_;
    const FacePlaces& face_;
    const std::array<plat::Point, 64>& centres_;
};

bool WaitForFace(AreaWatch& watch, const FacePlaces& face, const std::vector<uint32_t>& empty) {
    const plat::Rect board = face.ToScreen(startup::kBoardArea);
    return watch.FirstChange(board, empty, Clock::now() + kStartGiveUp) &&
           watch.Settle(board, std::chrono::seconds(1), Clock::now() + kStartGiveUp);
}

int MeasureSize(const Settings& s, plat::Size size, const std::array<plat::Point, 64>& centres) {
    startup::PrivateServer server(size.width, size.height);
    if (server.Name().empty()) {
        std::fprintf(stderr, "droplatency: no X server (is Xvfb installed?)\n");
        return 1;
    }
    AreaWatch watch(server.Name());
    startup::ScreenWatch screen(server.Name());
    FakePointer pointer(server.Name());
    if (!watch.Ready() || !screen.Ready() || !pointer.Error().empty()) {
        std::fprintf(stderr, "droplatency: cannot use display %s: %s\n", server.Name().c_str(),
                     pointer.Error().c_str());
        return 1;
    }
    const FacePlaces face({size.width, size.height});
    const std::filesystem::path prepared = startup::MakeTempFolder("effects");
    if (prepared.empty() || !startup::WriteEveryEffectOn(prepared)) {
        std::fprintf(stderr, "droplatency: cannot prepare the settings\n");
        return 1;
    }
    const std::vector<uint32_t> empty = watch.Take(face.ToScreen(startup::kBoardArea));
    startup::GameRun game({s.program, server.Name(), false, prepared});
    std::filesystem::remove_all(prepared);
    if (!game.Started() || !WaitForFace(watch, face, empty)) {
        std::fprintf(stderr, "droplatency: the game did not show its face\n");
        return 1;
    }
    DragPlayer player(watch, pointer, face, centres);
    Latencies times;
    int drops = 0;
    for (int g = 0; g < s.games; ++g) {
        if (!startup::StartTwoPlayerGame(screen, server.Name(), face)) {
            std::fprintf(stderr, "droplatency: no two-player game could be started\n");
            break;
        }
        for (const char* move : startup::kFortyMoves) {
            if (!player.Move(move, times)) {
                std::fprintf(stderr, "droplatency: the board did not take %s\n", move);
                break;
            }
            ++drops;
        }
    }
    std::printf("%dx%d (factor %.3g), %d drops, every effect on:\n", size.width, size.height, face.Scale().Factor(),
                drops);
    PrintSeries("release -> present:", times.release);
    PrintSeries("motion -> present:", times.motion);
    PrintSeries("press -> present:", times.press);
    std::fflush(stdout);
    return drops == s.games * static_cast<int>(startup::kFortyMoves.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = ParseArguments(argc, argv);
    if (!settings) return Usage();
    const std::filesystem::path folder = std::filesystem::path(settings->program).parent_path();
    const auto centres = startup::PerspectiveSquareCentres(folder);
    if (!centres) {
        std::fprintf(stderr, "droplatency: the board's skins in %s did not load\n", folder.c_str());
        return 1;
    }
    int status = 0;
    for (plat::Size size : settings->sizes) status |= MeasureSize(*settings, size, *centres);
    return status;
}
