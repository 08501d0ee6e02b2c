/*
 * Sends pointer motion and left button events to an X display through two functions looked up at
 * run time. The constructor loads the library, finds both functions and only then connects; the
 * first step that fails leaves its reason in error_ and skips the rest. The event calls use the
 * function pointers and the connection unchecked, so they may be made only once Error() is empty.
 */
#include "fake_input.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace droplatency {

namespace {

constexpr const char* kTestLibrary = "libXtst.so.6";
constexpr unsigned kLeftButton = 1;

}  // namespace

FakePointer::FakePointer(const std::string& display) {
    library_ = dlopen(kTestLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        error_ = std::string("cannot open ") + kTestLibrary + " (installed with xdotool)";
        return;
    }
    motion_ = reinterpret_cast<MotionFn>(dlsym(library_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<ButtonFn>(dlsym(library_, "XTestFakeButtonEvent"));
    if (!motion_ || !button_) {
        error_ = std::string(kTestLibrary) + " lacks the fake input calls";
        return;
    }
    display_ = XOpenDisplay(display.c_str());
    if (!display_) error_ = "cannot open display " + display;
}

FakePointer::~FakePointer() {
    if (display_) XCloseDisplay(display_);
    if (library_) dlclose(library_);
}

void FakePointer::MoveTo(plat::Point screen) {
    motion_(display_, DefaultScreen(display_), screen.x, screen.y, CurrentTime);
    // Xlib gathers requests in a buffer of its own; without the flush the event could wait there.
    XFlush(display_);
}

void FakePointer::Press() {
    button_(display_, kLeftButton, True, CurrentTime);
    XFlush(display_);
}

void FakePointer::Release() {
    button_(display_, kLeftButton, False, CurrentTime);
    XFlush(display_);
}

}  // namespace droplatency
