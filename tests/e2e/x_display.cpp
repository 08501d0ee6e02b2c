#include "x_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace plat::testing {

namespace {

pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
    pid_t pid = Spawn(argv);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const XDisplay& XDisplay::Shared() {
    static XDisplay display;
    return display;
}

XDisplay::XDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        name_ = d;
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb writes the display number it chose to the descriptor.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    char c;
    while (server_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
}

XDisplay::~XDisplay() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    unsetenv("DISPLAY");
}

DisplayLock::DisplayLock(const XDisplay& display) {
    std::string name;
    for (char c : display.Name()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    std::string path = (std::filesystem::temp_directory_path() / ("quorvel-display" + name + ".lock")).string();
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
}

DisplayLock::~DisplayLock() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
}

}  // namespace plat::testing
