/*
 * Swaps DISPLAY for the name of a freshly started Xvfb and undoes that on destruction.
 */
#include "private_display.h"

#include <cstdlib>

namespace e2e {

PrivateDisplay::PrivateDisplay(plat::Size screen) : server_(plat::testing::StartXvfb(screen.width, screen.height)) {
    if (server_.name.empty()) return;
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    setenv("DISPLAY", server_.name.c_str(), 1);
    available_ = true;
}

PrivateDisplay::~PrivateDisplay() {
    // Without a saved_ value, DISPLAY was either unset before or never changed; available_ tells
    // the two apart.
    if (saved_)
        setenv("DISPLAY", saved_->c_str(), 1);
    else if (available_)
        unsetenv("DISPLAY");
    plat::testing::StopXServer(server_);
}

}  // namespace e2e
