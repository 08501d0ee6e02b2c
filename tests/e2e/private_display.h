#pragma once
#include <optional>
#include <string>

#include "platform/gfx/geometry.h"
#include "x_display.h"

namespace e2e {

// An X server of the test's own at a chosen screen size, and DISPLAY
// pointing at it while this object lives.
class PrivateDisplay {
public:
    explicit PrivateDisplay(plat::Size screen);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Available() const { return available_; }

private:
    plat::testing::XServer server_;
    bool available_ = false;
    std::optional<std::string> saved_;
};

}  // namespace e2e
