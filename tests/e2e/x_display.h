#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::testing {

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
    pid_t server_ = -1;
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
