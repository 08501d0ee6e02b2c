#pragma once
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/pixel.h"

namespace plat {

// A window onto pixels owned elsewhere (a surface, a backend's screen buffer).
// Rows run top-down; stride counts pixels.
struct SurfaceView {
    Pixel* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    Pixel* Row(int y) const { return pixels + static_cast<long>(y) * stride; }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    Rect Bounds() const { return {0, 0, width, height}; }
    bool Empty() const { return width <= 0 || height <= 0 || pixels == nullptr; }
};

// An owned 32-bit surface: the backing store of top-level windows and the
// memory surfaces that components draw into before copying once.
class Surface {
public:
    Surface() = default;
    Surface(Size size, Pixel fill = Rgb(0, 0, 0));

    void Resize(Size size, Pixel fill = Rgb(0, 0, 0));
    int Width() const { return size_.width; }
    int Height() const { return size_.height; }
    Size GetSize() const { return size_; }
    Rect Bounds() const { return {0, 0, size_.width, size_.height}; }
    bool Empty() const { return size_.width <= 0 || size_.height <= 0; }

    Pixel At(int x, int y) const { return pixels_[Index(x, y)]; }
    void Set(int x, int y, Pixel p) { pixels_[Index(x, y)] = p; }
    Pixel* Row(int y) { return pixels_.data() + Index(0, y); }
    const Pixel* Row(int y) const { return pixels_.data() + Index(0, y); }

    SurfaceView View() const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * size_.width + x; }

    Size size_;
    // mutable: a view of a const surface is used as a read-only source.
    mutable std::vector<Pixel> pixels_;
};

}  // namespace plat
