#include "private_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace e2e {

PrivateDisplay::PrivateDisplay(plat::Size screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&server_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) server_ = -1;
    close(fds[1]);
    std::string number;
    char c;
    while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    available_ = true;
}

PrivateDisplay::~PrivateDisplay() {
    if (saved_)
        setenv("DISPLAY", saved_->c_str(), 1);
    else if (available_)
        unsetenv("DISPLAY");
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

}  // namespace e2e
