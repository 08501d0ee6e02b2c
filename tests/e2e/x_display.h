#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::testing {

// An X display for the test: the one in $DISPLAY (scripts/test runs ctest
// under xvfb-run), else a private Xvfb started here and stopped on exit.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Available() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t server_ = -1;
};

// Runs a program with arguments (no shell) and returns its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace plat::testing
