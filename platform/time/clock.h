#pragma once
#include <atomic>
#include <cstdint>

namespace plat {

// The one source of time. The real clock runs the game; tests install a
// virtual clock so that fades, clocks and timers run instantly.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds.
    virtual int64_t NowMs() const = 0;
    // Monotonic milliseconds that may lag by a few milliseconds but cost
    // less to read: for the message pump, which asks after every move the
    // engine examines.
    virtual int64_t CoarseNowMs() const { return NowMs(); }
    // Calendar time in whole seconds.
    virtual int64_t WallSeconds() const = 0;
    // A wait that dispatches nothing.
    virtual void Sleep(int64_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    int64_t NowMs() const override;
    int64_t CoarseNowMs() const override;
    int64_t WallSeconds() const override;
    void Sleep(int64_t ms) override;
};

// Time that moves only when told; sleeping advances it at once.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t start_ms = 0, int64_t wall_base_seconds = 1'700'000'000)
        : now_(start_ms), wall_base_(wall_base_seconds) {}
    int64_t NowMs() const override { return now_.load(); }
    int64_t WallSeconds() const override { return wall_base_ + now_.load() / 1000; }
    void Sleep(int64_t ms) override { Advance(ms); }
    void Advance(int64_t ms) {
        if (ms > 0) now_ += ms;
    }
    void AdvanceTo(int64_t ms) {
        if (ms > now_.load()) now_ = ms;
    }

private:
    std::atomic<int64_t> now_;
    int64_t wall_base_;
};

// The installed clock (the system clock unless a test installed another).
Clock& CurrentClock();
// Installs a clock (nullptr: back to the system clock). The clock must
// outlive its installation.
void InstallClock(Clock* clock);

inline int64_t NowMs() { return CurrentClock().NowMs(); }
inline int64_t WallSeconds() { return CurrentClock().WallSeconds(); }
// 32-bit millisecond tick that wraps, for code that compares tick counts.
inline uint32_t TickCount() { return static_cast<uint32_t>(NowMs()); }

}  // namespace plat
