/*
 * Plays a fixed game on a running program from outside: xdotool supplies the pointer input, and
 * tile hashes of the screen tell whether the program reacted. Each step takes the look of an area
 * first, acts, then waits for that area to change and hold still. The new-game dialog must come
 * and go this way before the first move is dragged. A step that shows no lasting change ends the
 * game early, and the count of full moves tells the caller how far it got.
 */
#include "played_game.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "app/chess_app.h"
#include "platform/settings_store.h"

extern char** environ;

namespace startup {

namespace {

using Clock = std::chrono::steady_clock;

// Face places of the buttons pressed, each a little inside its picture.
constexpr plat::Point kNewGameButton{696 + 48, 160 + 7};
constexpr plat::Rect kNewGameDialog{280, 140, 280 + 300, 140 + 288};
// Comes to (430, 337), within the dialog's area of x 280 to 580 and y 140 to 428.
constexpr plat::Point kTwoPlayersButton{280 + 65 + 85, 140 + 181 + 16};

constexpr auto kLookPause = std::chrono::milliseconds(20);
// A move shows within this long of the release, or was not taken.
constexpr auto kShowsWithin = std::chrono::seconds(5);
// The board counts as settled once unchanged this long: the drop, the
// sound's start and a check notice's fade are over.
constexpr auto kSettled = std::chrono::milliseconds(600);
constexpr auto kSettleGiveUp = std::chrono::seconds(15);
constexpr int kTriesPerMove = 2;

const char* const kEffectSettings[] = {
    "visualfx/shadow", "visualfx/reflect", "visualfx/stretch", "visualfx/compmove", "visualfx/butfade",
    "highl_status",    "highl_allmoves",   "highl_statistic",  "highl_hint",        "highl_fade",
};

// The argument pointers refer into `words`, which outlives the call. Waiting for the child keeps
// one gesture from overlapping the next. A failure is not reported here; it shows up as a screen
// that does not change.
void RunXdotool(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
}

std::string Number(int v) { return std::to_string(v); }

void Click(plat::Point p) {
    RunXdotool({"xdotool", "mousemove", Number(p.x), Number(p.y), "sleep", "0.1", "click", "1"});
}

// Pressed, moved in steps as a hand would, released.
void Drag(plat::Point from, plat::Point to) {
    std::vector<std::string> words = {"xdotool", "mousemove", Number(from.x), Number(from.y),
                                      "sleep",   "0.1",       "mousedown",    "1"};
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing keeps short distances from rounding to nothing: over 5
        // pixels the steps add 0, 1, 1, 2, 3, 3, 4, 5, and the last lands exactly on `to`.
        words.insert(words.end(), {"sleep", "0.03", "mousemove", Number(from.x + (to.x - from.x) * i / kSteps),
                                   Number(from.y + (to.y - from.y) * i / kSteps)});
    }
    words.insert(words.end(), {"sleep", "0.1", "mouseup", "1"});
    RunXdotool(words);
}

// The hashes of the tiles that cover a screen area.
class AreaLook {
public:
    AreaLook(ScreenWatch& watch, const plat::Rect& area) : watch_(watch) {
        // Rounded up just as in ScreenWatch::Take, because the tile numbers must index its
        // row-by-row result. Right and bottom are exclusive: x from 280 to 580 touches tile
        // columns 4 to 9. Border tiles also react to pixels just outside the area.
        const int columns = (watch.Width() + ScreenWatch::kTile - 1) / ScreenWatch::kTile;
        for (int y = area.top / ScreenWatch::kTile; y <= (area.bottom - 1) / ScreenWatch::kTile; ++y)
            for (int x = area.left / ScreenWatch::kTile; x <= (area.right - 1) / ScreenWatch::kTile; ++x)
                tiles_.push_back(static_cast<size_t>(y * columns + x));
    }
    std::vector<uint64_t> Take() {
        const std::vector<uint64_t> all = watch_.Take();
        std::vector<uint64_t> some;
        for (size_t t : tiles_) some.push_back(t < all.size() ? all[t] : 0);
        return some;
    }

private:
    ScreenWatch& watch_;
    std::vector<size_t> tiles_;
};

// Waits for the area to differ from `before` and then hold still; the
// settled look, or nothing when it never changed.
std::optional<std::vector<uint64_t>> AwaitChange(AreaLook& area, const std::vector<uint64_t>& before) {
    const auto give_up = Clock::now() + kShowsWithin;
    std::vector<uint64_t> now = area.Take();
    while (now == before) {
        if (Clock::now() > give_up) return std::nullopt;
        std::this_thread::sleep_for(kLookPause);
        now = area.Take();
    }
    // A second deadline, so an area that keeps changing cannot hold the tool for ever; the latest
    // look is then returned although it never held still.
    const auto settle_give_up = Clock::now() + kSettleGiveUp;
    auto still_since = Clock::now();
    while (Clock::now() - still_since < kSettled && Clock::now() < settle_give_up) {
        std::this_thread::sleep_for(kLookPause);
        std::vector<uint64_t> next = area.Take();
        if (next != now) {
            now = std::move(next);
            still_since = Clock::now();
        }
    }
    return now;
}

}  // namespace

// Ranks count down from 8 and files up from a: "e4" gives (8 - 4) * 8 + 4 = 36. Only the first two
// characters are read, so a move such as "d2d4" can be passed whole for its origin.
int SquareIndex(const char* name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

bool WriteEveryEffectOn(const std::filesystem::path& config_home) {
    // Must come before the store is opened. The variable stays set in this process afterwards.
    if (setenv("XDG_CONFIG_HOME", config_home.c_str(), 1) != 0) return false;
    plat::SettingsStore settings;
    if (settings.Open(app::CChessApp::kSettingsKey) != 0) return false;
    bool written = true;
    // The write stands left of the &&, so the remaining settings are still written after one
    // fails.
    for (const char* name : kEffectSettings) written = settings.WriteInt(name, 1) == 0 && written;
    return written;
}

bool StartTwoPlayerGame(ScreenWatch& watch, const std::string& display, const FacePlaces& face) {
    // xdotool is started with this process's environment and finds the screen through this
    // variable.
    setenv("DISPLAY", display.c_str(), 1);
    AreaLook dialog(watch, face.ToScreen(kNewGameDialog));
    const std::vector<uint64_t> before = dialog.Take();
    Click(face.ToScreen(kNewGameButton));
    const auto dialog_shown = AwaitChange(dialog, before);
    if (!dialog_shown) return false;
    Click(face.ToScreen(kTwoPlayersButton));
    return AwaitChange(dialog, *dialog_shown).has_value();
}

int PlayTwoPlayerGame(ScreenWatch& watch, const std::string& display, const FacePlaces& face,
                      const std::array<plat::Point, 64>& centres) {
    if (!StartTwoPlayerGame(watch, display, face)) return 0;
    AreaLook board(watch, face.ToScreen(kBoardArea));
    int plies = 0;
    for (const char* move : kFortyMoves) {
        bool taken = false;
        for (int attempt = 0; attempt < kTriesPerMove && !taken; ++attempt) {
            const std::vector<uint64_t> before = board.Take();
            Drag(face.ToScreen(centres[static_cast<size_t>(SquareIndex(move))]),
                 face.ToScreen(centres[static_cast<size_t>(SquareIndex(move + 2))]));
            const auto after = AwaitChange(board, before);
            // A piece that slides back to its square changes the board for a while but settles on
            // the old look, which counts as not taken and leads to another try.
            taken = after && *after != before;
        }
        if (!taken) break;
        ++plies;
    }
    // Two plies make a move: all 80 give 40, and a stop after 7 gives 3.
    return plies / 2;
}

}  // namespace startup
