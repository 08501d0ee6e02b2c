#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/surface.h"

namespace e2e {

// The game run as a player runs it: its program from the build, started in
// its own folder, on the test's X display, with settings of its own.
class GameProcess {
public:
    GameProcess(const std::string& program_folder, const std::string& config_home);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit status once the program has ended within timeout_ms, else -1.
    int WaitForExit(int timeout_ms);
    // Ends the game from outside, as a crash or the system would.
    void Kill(int signal);

private:
    pid_t pid_ = -1;
};

// The whole X screen, captured by ffmpeg.
plat::Size ScreenSize();
plat::Surface CaptureScreen(plat::Size size);

// Real input through xdotool (desktop coordinates).
void Click(plat::Point p);
void Drag(plat::Point from, plat::Point to);
// The pointer to a point, no button pressed.
void Hover(plat::Point p);
// The pointer to the screen's corner, off every button.
void MoveAway();

// Mean difference per channel between two areas of two captures.
double Difference(const plat::Surface& a, const plat::Surface& b, const plat::Rect& area);

}  // namespace e2e
