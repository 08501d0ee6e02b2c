#pragma once

namespace tk {

// The hover glow of a face button: full while the pointer is over it, then
// fading by 5 to 9 levels per timer tick. The level is kept signed so that a
// step below zero ends the fade instead of wrapping round.
class GlowFade {
public:
    struct Effects {
        bool paint = false;
        bool start_timer = false;
        bool kill_timer = false;
        bool capture = false;
        bool release = false;
    };

    Effects PointerInside();
    // Seen only while the button holds the capture.
    Effects PointerOutside();
    Effects ButtonUp();
    // random: any non-negative number from the program's generator.
    Effects Tick(int random);

    int level() const { return level_; }
    bool fading() const { return fade_running_; }

private:
    Effects StartFade();

    int level_ = 0;
    bool fade_running_ = false;
};

}  // namespace tk
