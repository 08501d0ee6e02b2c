#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

typedef struct _XDisplay Display;

namespace droplatency {

using Clock = std::chrono::steady_clock;

// One rectangle of an X screen read through shared memory, small enough to
// read every fraction of a millisecond: it tells when an area first changes
// after an event, the moment the game's present reached the screen.
class AreaWatch {
public:
    explicit AreaWatch(const std::string& display);
    ~AreaWatch();
    AreaWatch(const AreaWatch&) = delete;
    AreaWatch& operator=(const AreaWatch&) = delete;

    bool Ready() const { return display_ != nullptr; }
    plat::Size ScreenSize() const { return screen_; }

    // The pixels of `area` (held to the screen) now.
    std::vector<uint32_t> Take(const plat::Rect& area);

    // When `area` first differs from `before` (taken of the same area), or
    // nothing by `deadline`.
    std::optional<Clock::time_point> FirstChange(const plat::Rect& area, const std::vector<uint32_t>& before,
                                                 Clock::time_point deadline);
    // Waits until `area` has stayed unchanged for `still`; false at `deadline`.
    bool Settle(const plat::Rect& area, Clock::duration still, Clock::time_point deadline);

private:
    void Attach(plat::Size size);
    void Detach();

    Display* display_ = nullptr;
    plat::Size screen_;
    struct Shared;
    Shared* shared_ = nullptr;
};

}  // namespace droplatency
