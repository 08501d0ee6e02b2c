/*
 * Gives the tests an X display and lets them take turns on it. A display already named in the
 * environment is used as it is; otherwise a private Xvfb is started and its name put into DISPLAY,
 * where programs spawned later find it. DisplayLock builds its file name from the display's name,
 * so only tests on the same display wait for each other.
 */
#include "x_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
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
    // A program ended by a signal gives -1, like one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const XDisplay& XDisplay::Shared() {
    static XDisplay display;
    return display;
}

XServer StartXvfb(int width, int height, int timeout_ms) {
    XServer server;
    int fds[2];
    if (pipe(fds) != 0) return server;
    // Xvfb writes the display number it chose to the descriptor.
    server.pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"});
    // With the parent's write end closed, an Xvfb that dies early shows as end of file instead of
    // using up the timeout.
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c;
    while (server.pid > 0 && poll(&ready, 1, timeout_ms) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Without a number the name stays empty but the pid is kept, so StopXServer can still end the
    // process.
    if (!number.empty()) server.name = ":" + number;
    return server;
}

void StopXServer(XServer& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server = {};
}

XDisplay::XDisplay() {
    // An empty DISPLAY counts as unset. On a display taken from here server_.pid stays -1, so the
    // destructor leaves it running.
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        name_ = d;
        return;
    }
    server_ = StartXvfb(1280, 1024);
    name_ = server_.name;
    if (!name_.empty()) setenv("DISPLAY", name_.c_str(), 1);
}

XDisplay::~XDisplay() {
    if (server_.pid <= 0) return;
    StopXServer(server_);
    unsetenv("DISPLAY");
}

DisplayLock::DisplayLock(const XDisplay& display) {
    std::string name;
    // For example, ":99" becomes "_99", which keeps colons and slashes out of the file name.
    for (char c : display.Name()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    std::string path = (std::filesystem::temp_directory_path() / ("quorvel-display" + name + ".lock")).string();
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Blocks until the holder lets go.
    if (fd_ >= 0) flock(fd_, LOCK_EX);
}

DisplayLock::~DisplayLock() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
}

}  // namespace plat::testing
