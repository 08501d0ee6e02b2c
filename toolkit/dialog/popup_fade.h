#pragma once

namespace tk {

// The notice popup's timing: held opaque for 10 ticks, then one frame per
// tick at opacities 245, 235, ... 15, and closed on the 25th fade tick.
class PopupFade {
public:
    enum class Step {
        Held,   // nothing to draw
        Frame,  // draw at alpha(); take the popup's snapshot first when snapshot_due()
        Close,  // end the dialog with IDOK
    };

    static constexpr int kHoldTicks = 10;

    Step Tick();
    int alpha() const { return alpha_; }
    bool holding() const { return alpha_ == 255; }
    // True for the tick that leaves full opacity.
    bool snapshot_due() const { return snapshot_due_; }

private:
    int hold_ticks_ = kHoldTicks;
    int alpha_ = 255;
    bool snapshot_due_ = false;
};

}  // namespace tk
