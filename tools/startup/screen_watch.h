#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace startup {

// An X server of the tool's own at a given size, so every run starts on the
// same empty screen.
class PrivateServer {
public:
    PrivateServer(int width, int height);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The screen cut into tiles, each reduced to a hash: enough to tell when a
// part of the screen took on its final look, cheap enough to take every
// millisecond or two.
struct ScreenState {
    int64_t at_us = 0;  // since the run's start
    std::vector<uint64_t> tiles;
};

// Reads the whole screen of a display through shared memory.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool Ready() const { return image_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The screen now, as tile hashes (tiles of kTile x kTile pixels).
    std::vector<uint64_t> Take();

    static constexpr int kTile = 64;

private:
    Display* display_ = nullptr;
    int width_ = 0, height_ = 0;
    struct Shared;
    Shared* shared_ = nullptr;
    void* image_ = nullptr;
};

}  // namespace startup
