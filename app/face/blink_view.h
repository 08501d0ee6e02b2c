#pragma once
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// The thinking animation: frames from a script, cycled every 200 ms while
// shown. Stopping keeps the frame, so starting again resumes where it was.
class CBlinkView : public plat::Window {
public:
    static constexpr int kTimer = 1000;
    static constexpr int kPeriodMs = 200;
    static constexpr int kWindowId = 105;

    // The script: a word (ignored), x and y from the face's top-left, then
    // one picture name per line. False when it names no picture.
    bool CreateFromScript(const std::string& script, plat::Point origin, plat::Window* frame);
    void Start();
    void Stop();

    int current_frame() const { return current_; }
    int frame_count() const { return static_cast<int>(frames_.size()); }

protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
    void OnTimer(int timer_id) override;

private:
    std::vector<tk::CSkinImage> frames_;
    int current_ = 0;
};

}  // namespace app
