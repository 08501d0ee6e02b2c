#pragma once
#include <optional>

#include "game_driver.h"
#include "platform/gfx/geometry.h"
#include "private_display.h"
#include "temp_dir.h"

namespace e2e {

// The built game with settings of its own, started on an X server of the
// test's own at a chosen screen size; both end with this object.
class GameOnOwnScreen {
public:
    explicit GameOnOwnScreen(plat::Size screen);

    bool DisplayAvailable() const { return display_.Available(); }
    bool Started() const { return game_ && game_->Started(); }

private:
    PrivateDisplay display_;
    TempDir config_;
    std::optional<GameProcess> game_;
};

}  // namespace e2e
