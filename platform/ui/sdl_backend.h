#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/display_enlarger.h"
#include "platform/ui/display_scale.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;

namespace plat {

// The game's backend: one borderless window covering the desktop. It shows
// the composed desktop (only the areas that changed) and turns the window's
// mouse, keyboard and close events into input.
//
// Given the size the program is drawn for, a larger display is presented
// enlarged by the largest factor that fits, whole factors as sharp blocks,
// fractional ones by pixel mixing; the window system then sees the display
// divided by that factor and input comes back in its coordinates.
class SdlBackend final : public Backend {
public:
    // Throws std::runtime_error with SDL's reason when no window can be opened.
    explicit SdlBackend(const std::string& title, Size content = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Size DesktopSize() const override { return desktop_; }
    SurfaceView ScreenBuffer() override;
    void Present(std::span<const Rect> damage) override;
    bool PresentFrom(SurfaceView desktop, std::span<const Rect> damage) override;
    void PollInput() override;
    void Wait(int64_t deadline_ms, std::span<pollfd> fds) override;
    void SetPointerShape(CursorShape shape) override;
    // A short tone through the sound device, without waiting for it.
    void SoundWarning() override;
    DisplayScale Scale() const { return scale_; }

private:
    void HandleEvent(const void* event);
    void AcquireSurface();
    // Whether SDL still has the window surface acquired last, pixels and all.
    bool SurfaceKept() const;
    void ShowBlank();
    SurfaceView WindowPixels();
    bool Enlarged() const { return scale_.Enlarges(); }
    void ShowRects(std::span<const Rect> damage, SurfaceView source);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
    struct KeptSurface {
        const void* pixels = nullptr;
        int width = 0, height = 0;
        friend bool operator==(const KeptSurface&, const KeptSurface&) = default;
    };
    KeptSurface kept_;     // surface_ as acquired
    bool direct_ = false;  // the window surface has our pixel layout
    // Otherwise (or when enlarging) we compose here; when enlarging, only
    // while more than one window shows, and given back after.
    Surface shadow_;
    Surface scaled_;  // enlarged, when the window surface needs converting
    Size display_;    // the desktop mode
    Size content_;    // what the program is drawn for; empty: never enlarge
    DisplayScale scale_;
    DisplayEnlarger enlarger_;
    Size desktop_;  // what the window system sees of the window surface
    int x11_fd_ = -1;
    SDL_Cursor* cursors_[2] = {nullptr, nullptr};
    unsigned held_modifiers_ = 0;
};

}  // namespace plat
