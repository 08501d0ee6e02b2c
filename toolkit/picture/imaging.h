#pragma once
#include <cstdint>

#include "toolkit/picture/pixel_image.h"

// The pixel operations of the picture type. Every operation that takes a
// region works on each picture's effective region (the whole picture when
// none is set); sizes that differ are cut to the smaller one.
namespace tk::imaging {

// Interpolation codes used by callers.
inline constexpr int kLinear = 1;
inline constexpr int kSuperSample = 3;

// Rounded x / 255 for x in 0..255*255*2.
inline uint8_t Div255(unsigned x) { return static_cast<uint8_t>((x + 127u) / 255u); }

// Copies channel `from` of src's region into channel `to` of dst's region.
void CopyChannel(const PixelImage& src, int from, PixelImage& dst, int to);

// Colour samples become sample * alpha / 255 (alpha picture, whole picture).
void Premultiply(PixelImage& image);

// alpha = alpha * k / 255 over the whole picture; channel of interest reset to 0.
void ScaleAlpha(PixelImage& image, int k);

// Bitwise complement of the channel of interest inside the region.
void Invert(PixelImage& image);

// Every pixel of a colour picture takes the bytes blue, green, red.
void Fill(PixelImage& image, uint8_t blue, uint8_t green, uint8_t red);

// Exchanges channels 1 and 3 over the whole picture; channel of interest reset to 0.
void SwapRedBlue(PixelImage& image);

// Scales src's region into dst's region. Linear interpolation by default;
// super-sampling averages the covered source area on every shrinking axis.
void Resize(const PixelImage& src, PixelImage& dst, int interpolation);

// Region to region, channel k onto channel k for the channels both share.
void CopyPixels(const PixelImage& src, PixelImage& dst);
// t = s * a / 255 + t * (255 - a) / 255.
void BlendConstant(const PixelImage& src, PixelImage& dst, int alpha);
// Premultiplied source-over: t = s + t * (255 - sA) / 255 (alpha too when dst has one).
void CompositeOver(const PixelImage& src, PixelImage& dst);

}  // namespace tk::imaging
