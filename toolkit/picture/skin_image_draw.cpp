/*
 * Loads a bitmap or JPEG resource and draws it, plain or blended, on a canvas. The decoded image
 * lasts until the first draw: AsSurface converts it to a surface and drops it, while drawn_only_
 * keeps its layout and roi. Pixels goes the other way when the bytes are wanted again. While
 * drawn_only_ is set, surface_ is the sole copy, so size and layout are answered without image_.
 * These swaps happen inside const methods.
 */
#include <algorithm>

#include "platform/gfx/blend.h"
#include "platform/gfx/blit.h"
#include "toolkit/environment.h"
#include "toolkit/picture/bitmap_decoder.h"
#include "toolkit/picture/jpeg_decoder.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

int CSkinImage::LoadBitmapResource(const plat::ResourceId& id, const plat::ResourcePack* module) {
    Forget();
    const auto bytes = FindResource("bitmap", id, module);
    // JPEG data starts with the bytes FF D8. The size test keeps both reads in range; anything
    // shorter goes to the bitmap decoder.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        image_ = DecodeJpeg(bytes);
    else
        image_ = DecodeBitmap(bytes);
    return image_ ? 1 : 0;
}

int CSkinImage::GetWidth() const {
    if (drawn_only_) return surface_->Width();
    return image_ ? image_->width() : -1;
}

int CSkinImage::GetHeight() const {
    if (drawn_only_) return surface_->Height();
    return image_ ? image_->height() : -1;
}

PixelLayout CSkinImage::Layout() const { return drawn_only_ ? drawn_only_->layout : image_->layout(); }

const plat::Surface& CSkinImage::AsSurface() const {
    if (surface_) return *surface_;
    auto surface = std::make_shared<plat::Surface>();
    if (image_) {
        const PixelImage& p = *image_;
        surface->Resize(Size{p.width(), p.height()});
        // Alpha rows hold 4 bytes a pixel as R, G, B, A, the other layout 3 bytes as B, G, R: 10
        // 20 30 there means red 30, green 20, blue 10.
        const bool alpha = p.layout() == PixelLayout::Alpha;
        for (int y = 0; y < p.height(); ++y) {
            const uint8_t* in = p.row(y);
            plat::Pixel* out = surface->Row(y);
            for (int x = 0; x < p.width(); ++x)
                out[x] = alpha ? plat::Argb(in[x * 4 + 3], in[x * 4], in[x * 4 + 1], in[x * 4 + 2])
                               : plat::Rgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
        }
        // p refers into image_, so layout and roi have to be saved before the reset.
        drawn_only_ = DrawnShape{p.layout(), p.roi()};
        image_.reset();
    }
    surface_ = std::move(surface);
    return *surface_;
}

// Returns image_ itself, rebuilt from the surface if a draw has dropped it. The surface stays
// cached, so a draw after a rebuild converts nothing and leaves image_ in place.
const std::optional<PixelImage>& CSkinImage::Pixels() const {
    if (!drawn_only_) return image_;
    const plat::Surface& from = *surface_;
    image_ = PixelImage::Create(from.Width(), from.Height(), drawn_only_->layout);
    const bool alpha = drawn_only_->layout == PixelLayout::Alpha;
    for (int y = 0; y < from.Height(); ++y) {
        const plat::Pixel* in = from.Row(y);
        uint8_t* out = image_->row(y);
        for (int x = 0; x < from.Width(); ++x) {
            const plat::Pixel p = in[x];
            const uint8_t r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8),
                          b = static_cast<uint8_t>(p);
            if (alpha) {
                uint8_t* o = out + x * 4;
                o[0] = r, o[1] = g, o[2] = b, o[3] = static_cast<uint8_t>(p >> 24);
            } else {
                uint8_t* o = out + x * 3;
                o[0] = b, o[1] = g, o[2] = r;
            }
        }
    }
    if (drawn_only_->roi) image_->set_roi(*drawn_only_->roi);
    // Cleared last, because the layout and roi above come from it.
    drawn_only_.reset();
    return image_;
}

int CSkinImage::AlphaDraw(plat::Canvas& canvas, const Rect& dest, const Rect& source, int alpha) const {
    if (empty()) return 0;
    Rect target = dest;
    if (Env().old_windows) target.right -= 1;
    const plat::AlphaSource mode =
        Layout() == PixelLayout::Alpha ? plat::AlphaSource::PerPixel : plat::AlphaSource::Constant;
    plat::Blend(canvas, target, AsSurface().View(), source, std::clamp(alpha, 0, 255), mode);
    return 1;
}

int CSkinImage::Draw(plat::Canvas& canvas, const Rect& dest, const Rect& source) const {
    if (empty()) return 0;
    if (Layout() == PixelLayout::Alpha) return AlphaDraw(canvas, dest, source, 255);
    if (dest.GetSize() == source.GetSize())
        plat::Copy(canvas, dest.TopLeft(), AsSurface().View(), source);
    else
        plat::StretchCopy(canvas, dest, AsSurface().View(), source);
    return 1;
}

int CSkinImage::DrawAlpha(plat::Canvas& canvas, const Rect& dest, int alpha) const {
    // An empty picture gives a source of -1 by -1, but AlphaDraw returns 0 before using it.
    return AlphaDraw(canvas, dest, Rect{0, 0, GetWidth(), GetHeight()}, alpha);
}

int CSkinImage::DrawScaledAlpha(plat::Canvas& canvas, const Rect& dest, int alpha, int interpolation) const {
    CSkinImage scaled;
    if (!scaled.ResizeFrom(*this, dest.Width(), dest.Height(), interpolation)) return 0;
    return scaled.DrawAlpha(canvas, dest, alpha);
}

int CSkinImage::DrawWhole(plat::Canvas& canvas) const {
    const Rect whole{0, 0, GetWidth(), GetHeight()};
    return Draw(canvas, whole, whole);
}

int CSkinImage::DrawTopLeft(plat::Canvas& canvas, const Rect& dest) const {
    // Source and target sizes match here, so a picture without alpha is copied unscaled.
    return Draw(canvas, dest, Rect{0, 0, dest.Width(), dest.Height()});
}

}  // namespace tk
