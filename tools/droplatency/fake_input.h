#pragma once
#include <string>

#include "platform/gfx/geometry.h"

typedef struct _XDisplay Display;

namespace droplatency {

// Real pointer input on an X display through its test extension, as a hand
// on the mouse gives it: the server moves the pointer and presses the
// button, and the game reads the events as any others. The extension's
// client library is the one xdotool uses; it is opened when the tool runs,
// so building the tool needs none of its headers.
class FakePointer {
public:
    explicit FakePointer(const std::string& display);
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    // Empty when ready; else why not.
    const std::string& Error() const { return error_; }

    // Each is on its way to the server when the call returns.
    void MoveTo(plat::Point screen);
    void Press();
    void Release();

private:
    using MotionFn = int (*)(Display*, int, int, int, unsigned long);
    using ButtonFn = int (*)(Display*, unsigned, int, unsigned long);

    Display* display_ = nullptr;
    void* library_ = nullptr;
    MotionFn motion_ = nullptr;
    ButtonFn button_ = nullptr;
    std::string error_;
};

}  // namespace droplatency
