/*
 * Launches the game once its display exists.
 */
#include "game_on_own_screen.h"

namespace e2e {

// With no display, game_ stays empty and Started() false.
GameOnOwnScreen::GameOnOwnScreen(plat::Size screen) : display_(screen) {
    if (display_.Available()) game_.emplace(QV_BUILD_DIR "/app", config_.path().string());
}

}  // namespace e2e
