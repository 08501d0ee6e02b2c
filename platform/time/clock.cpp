/*
 * Reads the system's clocks and keeps the pointer to the clock in use, which callers fetch through
 * CurrentClock.
 */
#include "platform/time/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace plat {

int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The same clock as steady_clock, read from the last scheduler tick.
int64_t SystemClock::CoarseNowMs() const {
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return NowMs();
    // For example, 12 s and 345678901 ns give 12345 ms.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t SystemClock::WallSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SystemClock::Sleep(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
SystemClock system_clock;
std::atomic<Clock*> installed{&system_clock};
}  // namespace

Clock& CurrentClock() { return *installed.load(std::memory_order_acquire); }

// The release store pairs with the acquire load in CurrentClock: a thread that sees the new
// pointer also sees the clock fully constructed.
void InstallClock(Clock* clock) { installed.store(clock ? clock : &system_clock, std::memory_order_release); }

}  // namespace plat
