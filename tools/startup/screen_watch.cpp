/*
 * Provides the X side of the measurements: a private Xvfb server, and a reader that copies the
 * root window into shared memory and hashes it tile by tile. The server chooses its own display
 * number and reports it through a pipe, and the reader connects by such a name. Both constructors
 * signal failure through their state, an empty name or a reader that is not ready, so callers
 * check that before going on.
 */
#include "screen_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace startup {

PrivateServer::PrivateServer(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen",  "0",
                          size.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    // With the parent's write end closed, the read below meets end of file if the server exits
    // without reporting a number, instead of blocking for ever.
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

PrivateServer::~PrivateServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// Keeps the X extension's types out of the header.
struct ScreenWatch::Shared {
    XShmSegmentInfo segment{};
};

ScreenWatch::ScreenWatch(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_ || !XShmQueryExtension(display_)) return;
    const int screen = DefaultScreen(display_);
    width_ = DisplayWidth(display_, screen);
    height_ = DisplayHeight(display_, screen);
    shared_ = new Shared;
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                    nullptr, &shared_->segment, width_, height_);
    if (!image) return;
    shared_->segment.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shared_->segment.shmaddr = image->data = static_cast<char*>(shmat(shared_->segment.shmid, nullptr, 0));
    shared_->segment.readOnly = False;
    // Marked for removal at once, so a killed tool leaves no segment behind.
    const bool attached =
        shared_->segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &shared_->segment);
    // The server must have handled the attach before the segment is marked for removal; the mark
    // then takes effect once the last user detaches.
    XSync(display_, False);
    shmctl(shared_->segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        XDestroyImage(image);
        return;
    }
    image_ = image;
}

ScreenWatch::~ScreenWatch() {
    if (image_) {
        XShmDetach(display_, &shared_->segment);
        XDestroyImage(static_cast<XImage*>(image_));
        shmdt(shared_->segment.shmaddr);
    }
    delete shared_;
    if (display_) XCloseDisplay(display_);
}

// Call only when Ready() is true, since the image is used unchecked.
std::vector<uint64_t> ScreenWatch::Take() {
    auto* image = static_cast<XImage*>(image_);
    XShmGetImage(display_, DefaultRootWindow(display_), image, 0, 0, AllPlanes);
    // Rounded up so partial edge tiles count: 1920x1080 gives 30 columns and 17 rows, the last row
    // 56 pixels high.
    const int columns = (width_ + kTile - 1) / kTile;
    const int rows = (height_ + kTile - 1) / kTile;
    std::vector<uint64_t> tiles(static_cast<size_t>(columns) * rows, 0);
    // Every other row is enough to see a window appear; a rotate and xor per
    // pixel keeps each change visible in its tile's hash and costs little.
    for (int y = 0; y < height_; y += 2) {
        const auto* line =
            reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
        uint64_t* row = &tiles[static_cast<size_t>(y / kTile) * columns];
        for (int column = 0; column < columns; ++column) {
            // Continues from the hash of the tile's earlier lines, so one value covers the whole
            // tile. The mask below drops the unused top byte of each 32-bit pixel.
            uint64_t h = row[column];
            for (int x = column * kTile, end = std::min(width_, x + kTile); x < end; ++x)
                h = ((h << 5) | (h >> 59)) ^ (line[x] & 0xFFFFFFu);
            row[column] = h;
        }
    }
    return tiles;
}

}  // namespace startup
