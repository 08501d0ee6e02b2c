/*
 * Turns pointer, button and timer events into a glow level and a set of effects that the caller
 * must carry out; no window or timer is touched here.
 */
#include "toolkit/controls/glow_fade.h"

namespace tk {

GlowFade::Effects GlowFade::StartFade() {
    Effects e;
    if (!fade_running_) {
        fade_running_ = true;
        e.start_timer = true;
    }
    return e;
}

GlowFade::Effects GlowFade::PointerInside() {
    Effects e;
    if (level_ != 255) {
        level_ = 255;
        e.paint = true;
    }
    if (fade_running_) {
        fade_running_ = false;
        e.kill_timer = true;
    }
    e.capture = true;
    return e;
}

GlowFade::Effects GlowFade::PointerOutside() {
    Effects e = StartFade();
    e.release = true;
    return e;
}

GlowFade::Effects GlowFade::ButtonUp() { return StartFade(); }

GlowFade::Effects GlowFade::Tick(int random) {
    Effects e;
    // The remainder is 0 to 4: level 13 with remainder 2 drops by 7 to 6, which ends the fade at
    // 0.
    level_ -= 5 + random % 5;
    if (level_ <= 10) {
        level_ = 0;
        fade_running_ = false;
        e.kill_timer = true;
    }
    e.paint = true;
    return e;
}

}  // namespace tk
