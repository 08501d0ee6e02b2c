/*
 * Watches a part of the X screen and tells when its pixels change or have stopped changing.
 * FirstChange and Settle poll through Take, which has the X server copy the area from the root
 * window into memory shared with this process. Attach keeps one shared image as long as the size
 * stays the same, so repeated looks at one area need no new set-up.
 */
#include "area_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <thread>

namespace droplatency {

namespace {

// Between two looks the X server is left free to take the game's pixels.
constexpr auto kLookPause = std::chrono::microseconds(150);

}  // namespace

struct AreaWatch::Shared {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    plat::Size size;
};

AreaWatch::AreaWatch(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    if (!XShmQueryExtension(display_)) {
        XCloseDisplay(display_);
        // Null keeps the destructor from closing the display a second time.
        display_ = nullptr;
        return;
    }
    const int screen = DefaultScreen(display_);
    screen_ = {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

AreaWatch::~AreaWatch() {
    Detach();
    if (display_) XCloseDisplay(display_);
}

void AreaWatch::Attach(plat::Size size) {
    if (shared_ && shared_->size == size) return;
    Detach();
    const int screen = DefaultScreen(display_);
    shared_ = new Shared;
    shared_->size = size;
    shared_->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                     nullptr, &shared_->segment, size.width, size.height);
    // shared_ stays with a null image: Take then returns no pixels, and Detach frees only the
    // struct.
    if (!shared_->image) return;
    // The size is known only now, since XShmCreateImage works out bytes_per_line.
    shared_->segment.shmid =
        shmget(IPC_PRIVATE, shared_->image->bytes_per_line * shared_->image->height, IPC_CREAT | 0600);
    shared_->segment.shmaddr = shared_->image->data = static_cast<char*>(shmat(shared_->segment.shmid, nullptr, 0));
    shared_->segment.readOnly = False;
    XShmAttach(display_, &shared_->segment);
    // Waits until the server has handled the attach, before the segment is marked for removal.
    XSync(display_, False);
    // Marked for removal at once, so a killed tool leaves no segment behind.
    shmctl(shared_->segment.shmid, IPC_RMID, nullptr);
}

void AreaWatch::Detach() {
    if (!shared_) return;
    if (shared_->image) {
        XShmDetach(display_, &shared_->segment);
        // The image's data lies in the segment, so the image goes before shmdt unmaps it.
        XDestroyImage(shared_->image);
        shmdt(shared_->segment.shmaddr);
    }
    delete shared_;
    shared_ = nullptr;
}

std::vector<uint32_t> AreaWatch::Take(const plat::Rect& area) {
    // Parts off the screen are cut away: 50 columns from x 1900 on a screen 1920 wide give 20.
    const plat::Rect r = area.Intersect(plat::Rect::FromSize(screen_));
    if (r.Empty()) return {};
    Attach(r.GetSize());
    if (!shared_->image) return {};
    XShmGetImage(display_, DefaultRootWindow(display_), shared_->image, r.left, r.top, AllPlanes);
    std::vector<uint32_t> pixels(static_cast<size_t>(r.Width()) * r.Height());
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * r.Width()],
                    shared_->image->data + static_cast<ptrdiff_t>(y) * shared_->image->bytes_per_line,
                    static_cast<size_t>(r.Width()) * 4);
    return pixels;
}

std::optional<Clock::time_point> AreaWatch::FirstChange(const plat::Rect& area, const std::vector<uint32_t>& before,
                                                        Clock::time_point deadline) {
    for (;;) {
        const std::vector<uint32_t> now = Take(area);
        // Read after the capture, so this is when the change was seen, not when it happened. The
        // deadline is tested later still, so at least one look is taken.
        const Clock::time_point at = Clock::now();
        if (now != before) return at;
        if (at > deadline) return std::nullopt;
        std::this_thread::sleep_for(kLookPause);
    }
}

bool AreaWatch::Settle(const plat::Rect& area, Clock::duration still, Clock::time_point deadline) {
    std::vector<uint32_t> last = Take(area);
    Clock::time_point since = Clock::now();
    while (Clock::now() - since < still) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<uint32_t> now = Take(area);
        // A change restarts the wait: with still at 50 ms and a change seen after 30 ms, true
        // comes no earlier than 80 ms.
        if (now != last) {
            last = std::move(now);
            since = Clock::now();
        }
    }
    return true;
}

}  // namespace droplatency
