#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/canvas.h"
#include "platform/gfx/surface.h"
#include "platform/resources/resource_pack.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/pixel_image.h"

namespace tk {

// The program's picture: a decoded JPEG, optionally with an alpha mask,
// that can be scaled, composited onto another picture and drawn.
// An empty picture reports width and height -1 and draws nothing.
class CSkinImage {
public:
    CSkinImage() = default;
    virtual ~CSkinImage() = default;
    CSkinImage(const CSkinImage&) = default;
    CSkinImage& operator=(const CSkinImage&) = default;

    // Decoding; each replaces the picture and leaves it empty on failure.
    // A missing resource shows a message box with its name; a file or
    // resource that does not decode fails silently. module null: the
    // program's own resources.
    int LoadJpeg(const plat::ResourceId& name, const plat::ResourcePack* module, bool from_resource);
    int LoadJpegResource(const plat::ResourceId& name, const plat::ResourcePack* module = nullptr);
    int LoadJpegWithMask(const plat::ResourceId& colour, const plat::ResourceId& mask, int alpha,
                         const plat::ResourcePack* module = nullptr);
    int LoadMask(const plat::ResourceId& name, int alpha, const plat::ResourcePack* module, bool invert);
    // A "BITMAP" resource (uncompressed BMP, or JPEG data) as a colour
    // picture; a missing one fails without a message.
    int LoadBitmapResource(const plat::ResourceId& id, const plat::ResourcePack* module = nullptr);
    int LoadJpegBytes(std::span<const uint8_t> bytes);
    int LoadJpegFile(const std::string& path);
    int LoadJpegWithMaskBytes(std::span<const uint8_t> colour, std::span<const uint8_t> mask, int alpha);
    int LoadMaskBytes(std::span<const uint8_t> mask, int alpha, bool invert);

    int CutSprite(CSkinImage& source, const CSkinImage& mask, int x, int y);
    int ResizeFrom(const CSkinImage& source, int width, int height, int interpolation);
    void SetRoi(int channel, int x, int y, int width, int height);
    void SetFullRoi();
    int GetWidth() const;
    int GetHeight() const;
    Size GetSize() const { return Size{GetWidth(), GetHeight()}; }
    void ScaleAlpha(int alpha);
    void Invert();
    // colour holds red in its lowest byte, then green, then blue.
    int FillColor(int width, int height, uint32_t colour);
    void SwapRedBlue();
    // Scales this picture to rect and blends it onto target; rect is clipped
    // to the target and holds the clipped rectangle afterwards.
    int CompositeOnto(CSkinImage& target, Rect& rect, int alpha) const;

    // Drawing. Rectangles are in the canvas's logical pixels and, for the
    // source, in picture pixels counted from the top row; parts of a source
    // rectangle outside the picture are left out. Colour pictures are
    // copied (stretched when the sizes differ); alpha pictures are blended.
    int Draw(plat::Canvas& canvas, const Rect& dest, const Rect& source) const;
    // Source-over with a constant alpha, per-pixel alpha for an alpha picture;
    // 0 for an empty picture.
    int AlphaDraw(plat::Canvas& canvas, const Rect& dest, const Rect& source, int alpha) const;
    int DrawAlpha(plat::Canvas& canvas, const Rect& dest, int alpha) const;
    int DrawScaledAlpha(plat::Canvas& canvas, const Rect& dest, int alpha, int interpolation) const;
    int DrawWhole(plat::Canvas& canvas) const;
    int DrawTopLeft(plat::Canvas& canvas, const Rect& dest) const;
    // The picture as 32-bit premultiplied pixels, kept until the picture changes.
    const plat::Surface& AsSurface() const;

    bool empty() const { return !image_ && !drawn_only_; }
    void Clear() { Forget(); }
    const std::optional<PixelImage>& pixels() const { return Pixels(); }
    std::optional<PixelImage>& pixels() { return Changed(); }
    void Adopt(PixelImage image) {
        Forget();
        image_ = std::move(image);
    }

private:
    // A drawn picture keeps only its surface: the decoded pixels are given
    // back once the surface is made, and made again from it (exactly, both
    // forms being the same premultiplied samples) only when asked for.
    struct DrawnShape {
        PixelLayout layout;
        std::optional<RegionOfInterest> roi;
    };
    const std::optional<PixelImage>& Pixels() const;
    PixelLayout Layout() const;
    // The pixels, to be changed: the surface made from them is dropped.
    std::optional<PixelImage>& Changed() {
        Pixels();
        surface_.reset();
        return image_;
    }
    // The pixels, to be replaced whole.
    void Forget() {
        image_.reset();
        surface_.reset();
        drawn_only_.reset();
    }

    mutable std::optional<PixelImage> image_;
    mutable std::shared_ptr<const plat::Surface> surface_;
    mutable std::optional<DrawnShape> drawn_only_;  // set while surface_ alone holds the pixels
};

}  // namespace tk
