#include "platform/ui/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/gfx/codepage.h"
#include "platform/sound/warning_beep.h"
#include "platform/time/clock.h"
#include "platform/ui/input_event.h"
#include "platform/ui/sdl_x11_fd.h"
#include "platform/ui/window_system.h"

namespace plat {

namespace {

// Without the X connection to wait on, input is looked for this often.
constexpr int kWaitWithoutFdMs = 10;

Key MapKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>('A' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>('0' + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_PAUSE:
    case SDLK_CANCEL: return Key::Cancel;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    default: return Key::Other;
    }
}

unsigned MapModifiers(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? kModShift : 0u) | ((mod & KMOD_CTRL) ? kModControl : 0u) |
           ((mod & KMOD_ALT) ? kModAlt : 0u);
}

// The control character a key types; printable text arrives as text input.
int ControlCharacter(Key key, unsigned modifiers) {
    switch (key) {
    case Key::Enter: return 13;
    case Key::Backspace: return 8;
    case Key::Tab: return 9;
    case Key::Escape: return 27;
    case Key::Cancel: return (modifiers & kModControl) ? 3 : -1;
    default: break;
    }
    int k = static_cast<int>(key);
    if (k >= 'A' && k <= 'Z') {
        if (modifiers & kModControl) return k - 'A' + 1;
        if (modifiers & kModAlt) return (modifiers & kModShift) ? k : k - 'A' + 'a';
    }
    return -1;
}

// Without a display SDL falls back to drivers that show nothing.
bool InvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                      SDL_strcmp(driver, "evdev") == 0);
}

// A busy X server can refuse a connection for a moment; a named display is
// tried a few times before the game gives up on it.
constexpr int kDisplayAttempts = 3;
constexpr int kDisplayRetryMs = 250;

// A game nobody can see must not run on, unless such a driver was asked for.
void StartVideo() {
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
        if (!InvisibleDriver() || SDL_getenv("SDL_VIDEODRIVER")) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!SDL_getenv("DISPLAY") || attempt == kDisplayAttempts)
            throw std::runtime_error("no display to show the game on (is DISPLAY set?)");
        SDL_Delay(kDisplayRetryMs);
    }
}

}  // namespace

SdlBackend::SdlBackend(const std::string& title, Size content) : content_(content) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // We compose in memory and only copy: the window system's own shared
    // memory surface does that without loading a 3-D driver (tens of
    // megabytes resident, and time at start-up).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    StartVideo();
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot read the desktop size: " + reason);
    }
    display_ = {mode.w, mode.h};
    scale_ = DisplayScale::ToFit(display_, content_);
    desktop_ = scale_.LogicalSize(display_);
    window_ = SDL_CreateWindow(title.c_str(), 0, 0, mode.w, mode.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!window_) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the game window: " + reason);
    }
    AcquireSurface();
    x11_fd_ = X11ConnectionFd(window_);
    cursors_[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors_[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    for (SDL_Cursor* c : cursors_)
        if (c) SDL_FreeCursor(c);
    if (window_) SDL_DestroyWindow(window_);
    // Video stays initialised until the process ends: quitting it unloads
    // the X libraries SDL opened, which keep allocations of their own.
}

void SdlBackend::AcquireSurface() {
    surface_ = SDL_GetWindowSurface(window_);
    if (!surface_) throw std::runtime_error(std::string("no window surface: ") + SDL_GetError());
    Uint32 format = surface_->format->format;
    direct_ = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && surface_->pitch % 4 == 0 &&
              !SDL_MUSTLOCK(surface_);
    const Size shown{std::min(display_.width, surface_->w), std::min(display_.height, surface_->h)};
    desktop_ = scale_.LogicalSize(shown);
    shadow_ = Surface();  // made again at the new size when next composed into
    if (!direct_ && Enlarged()) scaled_.Resize(shown);
    if (Enlarged()) {
        enlarger_ = DisplayEnlarger(scale_, shown, desktop_);
        ShowBlank();
    }
    kept_ = {surface_->pixels, surface_->w, surface_->h};
}

bool SdlBackend::SurfaceKept() const {
    const SDL_Surface* now = SDL_GetWindowSurface(window_);
    return now == surface_ && KeptSurface{now->pixels, now->w, now->h} == kept_;
}

// A new window shows nothing of ours yet. Sent black once, it shows what an
// enlarged black frame shows, so a first frame that is still black (the
// face not yet drawn) is not enlarged, and the face is enlarged only where
// it is not black.
void SdlBackend::ShowBlank() {
    SurfaceView pixels = direct_ ? WindowPixels() : scaled_.View();
    for (int y = 0; y < pixels.height; ++y) std::fill_n(pixels.Row(y), pixels.width, Rgb(0, 0, 0));
    if (!direct_) SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    enlarger_.ShowsBlack();
}

SurfaceView SdlBackend::WindowPixels() {
    return {static_cast<Pixel*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch / 4};
}

SurfaceView SdlBackend::ScreenBuffer() {
    if (!direct_ || Enlarged()) {
        if (shadow_.GetSize() != desktop_) shadow_.Resize(desktop_);
        return shadow_.View();
    }
    SurfaceView view = WindowPixels();
    view.width = desktop_.width;
    view.height = desktop_.height;
    return view;
}

void SdlBackend::Present(std::span<const Rect> damage) { ShowRects(damage, shadow_.View()); }

bool SdlBackend::PresentFrom(SurfaceView desktop, std::span<const Rect> damage) {
    if (!direct_ || !Enlarged()) return false;
    shadow_ = Surface();
    ShowRects(damage, desktop);
    return true;
}

void SdlBackend::ShowRects(std::span<const Rect> damage, SurfaceView source) {
    const std::vector<Rect> shown = Enlarged()
                                        ? enlarger_.Present(source, damage, direct_ ? WindowPixels() : scaled_.View())
                                        : std::vector<Rect>(damage.begin(), damage.end());
    std::vector<SDL_Rect> rects;
    for (const Rect& r : shown)
        if (!r.Empty()) rects.push_back({r.left, r.top, r.Width(), r.Height()});
    if (rects.empty()) return;
    if (!direct_) {
        const Surface& composed = Enlarged() ? scaled_ : shadow_;
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(composed.Row(0)), composed.Width(), composed.Height(),
                                               32, composed.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!from) return;
        for (SDL_Rect r : rects) SDL_BlitSurface(from, &r, surface_, &r);
        SDL_FreeSurface(from);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SdlBackend::PollInput() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(&event);
}

void SdlBackend::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    using Kind = InputEvent::Kind;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        QueueInput({Kind::MouseMove, scale_.ToLogical({e.motion.x, e.motion.y}), Key::None, held_modifiers_});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const Point at = scale_.ToLogical({e.button.x, e.button.y});
        QueueInput({Kind::MouseMove, at, Key::None, held_modifiers_});
        QueueInput({e.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp, at, Key::None, held_modifiers_});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        InputEvent wheel(Kind::Wheel, scale_.ToLogical({x, y}), Key::None, held_modifiers_);
        wheel.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        QueueInput(wheel);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        held_modifiers_ = MapModifiers(e.key.keysym.mod);
        Key key = MapKey(e.key.keysym.sym);
        if (e.type == SDL_KEYUP) {
            QueueInput({Kind::KeyUp, {}, key, held_modifiers_});
        } else {
            QueueInput({Kind::KeyDown, {}, key, held_modifiers_, ControlCharacter(key, held_modifiers_)});
        }
        break;
    }
    case SDL_TEXTINPUT:
        // Control and Alt combinations already carry their character.
        if (held_modifiers_ & (kModControl | kModAlt)) break;
        for (unsigned char c : Utf8ToCodePage(e.text.text)) QueueInput({Kind::Character, {}, Key::None, 0, c});
        break;
    case SDL_QUIT: QueueInput({Kind::CloseRequest}); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: QueueInput({Kind::CloseRequest}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            InputEvent activate(Kind::AppActivate);
            activate.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            QueueInput(activate);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels are ours and still there: shown again as
            // they are, without composing or enlarging anything.
            if (SurfaceKept()) {
                SDL_UpdateWindowSurface(window_);
                break;
            }
            [[fallthrough]];
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            AcquireSurface();
            RefreshScreen(Rect::FromSize(desktop_));
            break;
        default: break;
        }
        break;
    default: break;
    }
}

void SdlBackend::Wait(int64_t deadline_ms, std::span<pollfd> fds) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        PollInput();
        return;
    }
    // SDL has taken everything the X library had read, so the connection's
    // descriptor wakes us for the next event: an idle game sleeps until
    // input, a descriptor or its next timer (-1: no timer, no time limit).
    int64_t left =
        deadline_ms < 0 ? -1 : std::clamp<int64_t>(deadline_ms - NowMs(), 0, std::numeric_limits<int>::max());
    std::vector<pollfd> all(fds.begin(), fds.end());
    if (x11_fd_ >= 0)
        all.push_back({x11_fd_, POLLIN, 0});
    else
        left = left < 0 ? kWaitWithoutFdMs : std::min<int64_t>(left, kWaitWithoutFdMs);
    poll(all.data(), all.size(), static_cast<int>(left));
    std::copy_n(all.begin(), fds.size(), fds.begin());
    PollInput();
}

void SdlBackend::SoundWarning() { PlayWarningBeep(); }

void SdlBackend::SetPointerShape(CursorShape shape) {
    SDL_Cursor* c = cursors_[shape == CursorShape::Wait ? 1 : 0];
    if (c) SDL_SetCursor(c);
}

}  // namespace plat
