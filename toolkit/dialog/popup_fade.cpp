/*
 * Spends the hold ticks first, then lowers the opacity by 10 a tick until it is under 10.
 */
#include "toolkit/dialog/popup_fade.h"

namespace tk {

PopupFade::Step PopupFade::Tick() {
    snapshot_due_ = false;
    if (hold_ticks_ > 0) {
        --hold_ticks_;
        return Step::Held;
    }
    snapshot_due_ = alpha_ == 255;
    alpha_ -= 10;
    return alpha_ < 10 ? Step::Close : Step::Frame;
}

}  // namespace tk
