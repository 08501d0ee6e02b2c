#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::testing {

// An Xvfb of the test's own, width x height: its process and display name
// (":N"), the name empty when it did not start within `timeout_ms`. It never
// resets: by default an X server resets when its last client leaves and
// refuses whoever connects meanwhile, which a capture or an input tool
// arriving just then would take for a missing display.
struct XServer {
    pid_t pid = -1;
    std::string name;
};
XServer StartXvfb(int width, int height, int timeout_ms = 30000);
// Ends a server StartXvfb started and waits for it.
void StopXServer(XServer& server);

// An X display for the tests: the one in $DISPLAY (scripts/test runs ctest
// under xvfb-run), else a private Xvfb started on first use and stopped when
// the program ends. One per process, because SDL keeps its connection open.
class XDisplay {
public:
    static const XDisplay& Shared();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Available() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }

private:
    XDisplay();
    std::string name_;
    XServer server_;
};

// Holds the display for one test: end-to-end tests run in parallel under
// ctest but share the display, so each takes this lock (a file lock named
// after the display) for as long as its windows are open.
class DisplayLock {
public:
    explicit DisplayLock(const XDisplay& display);
    ~DisplayLock();
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int fd_ = -1;
};

// Runs a program with arguments (no shell) and returns its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace plat::testing
