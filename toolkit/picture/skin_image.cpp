/*
 * Builds the program's pictures from JPEG data, masks, other pictures or a plain colour, and edits
 * or combines them. Resource loaders fetch bytes and pass them to the byte loaders, which decode
 * and store the result in image_. Code that replaces the picture calls Forget, while edits go
 * through Changed, so that a surface made from old pixels is not kept. The int results are 1 for
 * success and 0 for failure, except in CompositeOnto.
 */
#include "toolkit/picture/skin_image.h"

#include <algorithm>
#include <string>

#include "platform/files/path_resolution.h"
#include "toolkit/environment.h"
#include "toolkit/picture/imaging.h"
#include "toolkit/picture/jpeg_decoder.h"

namespace tk {
namespace {

// Straight colour plus alpha from a mask, then premultiplied.
std::optional<PixelImage> CombineWithMask(const PixelImage& colour, const PixelImage& mask, int alpha) {
    auto out = PixelImage::Create(colour.width(), colour.height(), PixelLayout::Alpha);
    if (!out) return std::nullopt;
    // The decoded picture is B,G,R and the result R,G,B,A, so the outer channels cross over.
    imaging::CopyChannel(colour, 3, *out, 1);
    imaging::CopyChannel(colour, 2, *out, 2);
    imaging::CopyChannel(colour, 1, *out, 3);
    // Where the mask is smaller than the colour picture, alpha keeps its initial 0 and those
    // pixels end up transparent.
    imaging::CopyChannel(mask, 1, *out, 4);
    if (alpha < 255) imaging::ScaleAlpha(*out, alpha);
    // ScaleAlpha may have left a whole-picture region behind; the finished picture starts with
    // none.
    out->clear_roi();
    imaging::Premultiply(*out);
    return out;
}

// The JPEG resource's bytes; a missing one is reported by its name.
std::optional<std::span<const uint8_t>> JpegResource(const plat::ResourceId& name, const plat::ResourcePack* module) {
    const plat::ResourcePack& pack = PackOf(module);
    const plat::ResourceEntry* entry = pack.Find("jpeg", name);
    if (!entry) {
        ShowMessageBox(name.numeric() ? std::to_string(name.id()) : name.name());
        return std::nullopt;
    }
    return pack.Bytes(*entry);
}

}  // namespace

int CSkinImage::LoadJpeg(const plat::ResourceId& name, const plat::ResourcePack* module, bool from_resource) {
    // A file name must be text, so a numeric one fails here with the picture already emptied.
    Forget();
    // Files are named by stored paths ("\\" separators, any letter case).
    if (!from_resource) return name.numeric() ? 0 : LoadJpegFile(plat::ResolvePath(name.name()).string());
    const auto bytes = JpegResource(name, module);
    return bytes ? LoadJpegBytes(*bytes) : 0;
}

int CSkinImage::LoadJpegResource(const plat::ResourceId& name, const plat::ResourcePack* module) {
    Forget();
    return LoadJpeg(name, module, true);
}

int CSkinImage::LoadJpegWithMask(const plat::ResourceId& colour, const plat::ResourceId& mask, int alpha,
                                 const plat::ResourcePack* module) {
    Forget();
    const auto colour_bytes = JpegResource(colour, module);
    // Stops before the mask is looked up, so two missing resources show one message box.
    if (!colour_bytes) return 0;
    const auto mask_bytes = JpegResource(mask, module);
    if (!mask_bytes) return 0;
    return LoadJpegWithMaskBytes(*colour_bytes, *mask_bytes, alpha);
}

int CSkinImage::LoadMask(const plat::ResourceId& name, int alpha, const plat::ResourcePack* module, bool invert) {
    Forget();
    const auto bytes = JpegResource(name, module);
    return bytes ? LoadMaskBytes(*bytes, alpha, invert) : 0;
}

int CSkinImage::LoadJpegBytes(std::span<const uint8_t> bytes) {
    Forget();
    image_ = DecodeJpeg(bytes);
    return image_ ? 1 : 0;
}

int CSkinImage::LoadJpegFile(const std::string& path) {
    Forget();
    image_ = DecodeJpegFile(path);
    return image_ ? 1 : 0;
}

int CSkinImage::LoadJpegWithMaskBytes(std::span<const uint8_t> colour, std::span<const uint8_t> mask, int alpha) {
    Forget();
    const auto colour_picture = DecodeJpeg(colour);
    const auto mask_picture = DecodeJpeg(mask);
    if (!colour_picture || !mask_picture) return 0;
    image_ = CombineWithMask(*colour_picture, *mask_picture, alpha);
    return image_ ? 1 : 0;
}

int CSkinImage::LoadMaskBytes(std::span<const uint8_t> mask, int alpha, bool invert) {
    Forget();
    const auto mask_picture = DecodeJpeg(mask);
    if (!mask_picture) return 0;
    auto out = PixelImage::Create(mask_picture->width(), mask_picture->height(), PixelLayout::Alpha);
    if (!out) return 0;
    imaging::CopyChannel(*mask_picture, 1, *out, 4);
    if (invert) {
        // Limits the complement to alpha. Otherwise the zero colour samples would turn to 255 and
        // the black shape would become white.
        out->set_roi_channel(4);
        imaging::Invert(*out);
    }
    // Comes after inverting: mask 55 becomes 200, then 100 at alpha 128. The other order would
    // give 227.
    if (alpha < 255) imaging::ScaleAlpha(*out, alpha);
    out->clear_roi();
    imaging::Premultiply(*out);
    image_ = std::move(out);
    return 1;
}

int CSkinImage::CutSprite(CSkinImage& source, const CSkinImage& mask, int x, int y) {
    // This empties the picture before the inputs are read, so source and mask must be other
    // objects.
    Forget();
    // Called for its effect: a drawn picture may hold only its surface, and image_ is read
    // directly below.
    source.Pixels();
    if (!source.image_ || !mask.Pixels()) return 0;
    auto out = PixelImage::Create(mask.GetWidth(), mask.GetHeight(), PixelLayout::Alpha);
    if (!out) return 0;
    // Where the cut-out leaves the source on the left or top, the sprite's
    // own region starts further in, so pixels stay where they belong.
    out->set_roi(RegionOfInterest{0, std::max(0, -x), std::max(0, -y), out->width(), out->height()});
    // With x -5 and a mask 20 wide, clipping leaves source columns 0 to 14, which land on sprite
    // columns 5 to 19.
    source.image_->set_roi(RegionOfInterest{0, x, y, mask.GetWidth(), mask.GetHeight()});
    imaging::CopyChannel(*source.image_, 3, *out, 1);
    imaging::CopyChannel(*source.image_, 2, *out, 2);
    imaging::CopyChannel(*source.image_, 1, *out, 3);
    // Alpha is taken from the whole mask, not just from the part that overlaps the source.
    out->clear_roi();
    imaging::CopyChannel(*mask.image_, 1, *out, 4);
    imaging::Premultiply(*out);
    // The source keeps the cut rectangle as its region, which later region operations on it will
    // use.
    source.image_->set_roi_channel(3);
    image_ = std::move(out);
    return 1;
}

int CSkinImage::ResizeFrom(const CSkinImage& source, int width, int height, int interpolation) {
    const std::optional<PixelImage>& from = source.Pixels();
    // An empty source leaves this picture unchanged; failures further down leave it empty.
    if (!from) return 0;
    const PixelImage src = *from;  // the source may be this picture
    Forget();
    if (width == -1) width = src.width();
    if (height == -1) height = src.height();
    // A plain copy that ignores the source's region but carries it along. Otherwise only the
    // region is scaled, and it fills the whole result.
    if (width == src.width() && height == src.height()) {
        image_ = src;
        return 1;
    }
    auto out = PixelImage::Create(width, height, src.layout());
    if (!out) return 0;
    imaging::Resize(src, *out, interpolation);
    image_ = std::move(out);
    return 1;
}

void CSkinImage::SetRoi(int channel, int x, int y, int width, int height) {
    if (Changed()) image_->set_roi(RegionOfInterest{channel, x, y, width, height});
}

void CSkinImage::SetFullRoi() {
    if (Changed()) image_->set_roi(RegionOfInterest{0, 0, 0, image_->width(), image_->height()});
}

void CSkinImage::ScaleAlpha(int alpha) {
    if (Changed()) imaging::ScaleAlpha(*image_, alpha);
}

void CSkinImage::Invert() {
    if (Changed()) imaging::Invert(*image_);
}

int CSkinImage::FillColor(int width, int height, uint32_t colour) {
    Forget();
    image_ = PixelImage::Create(width, height, PixelLayout::Colour);
    if (!image_) return 0;
    // For 0x112233 this passes blue 0x11, green 0x22 and red 0x33.
    imaging::Fill(*image_, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                  static_cast<uint8_t>(colour));
    return 1;
}

void CSkinImage::SwapRedBlue() {
    if (Changed()) imaging::SwapRedBlue(*image_);
}

// Returns 1 even when nothing is drawn, so the result does not tell whether the target changed.
int CSkinImage::CompositeOnto(CSkinImage& target, Rect& rect, int alpha) const {
    if (empty() || !target.Changed()) return 1;
    // Taken before clipping, because the picture is scaled to the full rectangle and then cut.
    // With left -10, right 90 and a target 60 wide, it is scaled to 100 and columns 10 to 69 are
    // used.
    const int width = rect.Width();
    const int height = rect.Height();
    Rect source{0, 0, width, height};
    if (rect.left < 0) {
        source.left -= rect.left;
        rect.left = 0;
    }
    if (rect.top < 0) {
        source.top -= rect.top;
        rect.top = 0;
    }
    if (rect.right > target.GetWidth()) {
        source.right -= rect.right - target.GetWidth();
        rect.right = target.GetWidth();
    }
    if (rect.bottom > target.GetHeight()) {
        source.bottom -= rect.bottom - target.GetHeight();
        rect.bottom = target.GetHeight();
    }
    if (rect.Empty() || width <= 0 || height <= 0) return 1;

    CSkinImage scaled;
    if (!scaled.ResizeFrom(*this, width, height, imaging::kLinear)) return 1;
    PixelImage& src = *scaled.image_;
    PixelImage& dst = *target.image_;
    src.set_roi(RegionOfInterest{0, source.left, source.top, source.Width(), source.Height()});
    // This region stays set on the target after the call.
    dst.set_roi(RegionOfInterest{0, rect.left, rect.top, rect.Width(), rect.Height()});
    // Pixels with their own alpha are composited by it; the alpha argument counts for colour
    // pictures only.
    if (src.layout() == PixelLayout::Alpha)
        imaging::CompositeOver(src, dst);
    else if (alpha >= 255)
        imaging::CopyPixels(src, dst);
    else
        imaging::BlendConstant(src, dst, alpha);
    return 1;
}

}  // namespace tk
