/*
 * Polls screen captures until a condition holds or the time runs out. WaitUntil is the one loop;
 * WaitForScreen runs it with a fresh capture for each look, and WaitForChange and WaitForStill
 * supply the condition, both by counting pixels with ChangedPixels.
 */
#include "screen_waits.h"

#include <cstdlib>
#include <thread>

#include "game_driver.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Between two looks: a capture costs a program start, and a busy machine
// needs the time for the game itself.
constexpr milliseconds kPollPause{100};
// A channel sum apart by more than this is a clear difference.
constexpr int kClearlyDifferent = 60;
// Changed pixels that make a piece or a glyph.
constexpr int kChangedEnough = 40;

}  // namespace

bool WaitUntil(const std::function<bool()>& done, milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // The condition is asked before the clock is read, so even a zero deadline gets one look,
        // and a slow look that succeeds after the deadline still counts.
        if (done()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

std::optional<plat::Surface> WaitForScreen(plat::Size screen, const std::function<bool(const plat::Surface&)>& shows,
                                           milliseconds deadline) {
    std::optional<plat::Surface> seen;
    WaitUntil(
        [&] {
            plat::Surface shot = CaptureScreen(screen);
            if (!shows(shot)) return false;
            seen = std::move(shot);
            return true;
        },
        deadline);
    return seen;
}

std::optional<plat::Surface> WaitForChange(plat::Size screen, const plat::Surface& before, const plat::Rect& area,
                                           milliseconds deadline) {
    return WaitForScreen(
        screen, [&](const plat::Surface& now) { return ChangedPixels(before, now, area) > kChangedEnough; }, deadline);
}

std::optional<plat::Surface> WaitForStill(plat::Size screen, const plat::Rect& area, milliseconds deadline) {
    std::optional<plat::Surface> last;
    return WaitForScreen(
        screen,
        [&](const plat::Surface& now) {
            // The first capture has no predecessor, so rest takes at least two looks.
            const bool still = last && ChangedPixels(*last, now, area) == 0;
            last = now;
            return still;
        },
        deadline);
}

int ChangedPixels(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area) {
    // Clipping to both captures keeps At in bounds when their sizes differ; an empty overlap
    // counts 0.
    const plat::Rect r = area.Intersect(a.Bounds()).Intersect(b.Bounds());
    int changed = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const plat::Pixel p = a.At(x, y), q = b.At(x, y);
            int d = 0;
            // Sums the three low bytes and ignores the top one: from (0, 6, 33) to (20, 26, 53) is
            // 60, not yet a clear difference.
            for (int shift : {0, 8, 16}) d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
            if (d > kClearlyDifferent) ++changed;
        }
    return changed;
}

}  // namespace e2e
