/*
 * Loads a skin part's pictures from the pack's "jpeg" entries. Each loader fetches the bytes,
 * checks the size in the header, decodes, and passes any trouble to Fail, which records it in
 * error_. Once error_ is set, Bytes yields nothing, so further loads through the same object
 * return false without looking in the pack.
 */
#include "app/board/skin_pictures.h"

#include "toolkit/picture/jpeg_decoder.h"

namespace app {

std::optional<std::span<const uint8_t>> SkinPictures::Bytes(const std::string& name) {
    if (!ok()) return std::nullopt;
    const plat::ResourceEntry* entry = module_.Find("jpeg", plat::ResourceId(name));
    if (!entry) {
        Fail(name, "is missing");
        return std::nullopt;
    }
    return module_.Bytes(*entry);
}

bool SkinPictures::Fail(const std::string& name, const char* why) {
    // A later failure does not replace the first message. The result is false in either case, so a
    // loader can return this call directly.
    if (ok()) error_ = "picture " + name + " " + why;
    return false;
}

bool SkinPictures::SizeOk(const std::string& name, tk::Size size) {
    if (size.width <= max_side_ && size.height <= max_side_) return true;
    return Fail(name, "is too large");
}

// Read from the header first: a picture past the decoder's own limits fails
// to decode and would be called damaged.
bool SkinPictures::HeaderSizeOk(const std::string& name, std::span<const uint8_t> bytes) {
    const std::optional<tk::Size> size = tk::ReadJpegSize(bytes);
    // A header whose size cannot be read passes here, so that the decoding that follows reports
    // the picture as damaged rather than too large.
    if (!size || (size->width <= max_side_ && size->height <= max_side_)) return true;
    return Fail(name, "is too large");
}

bool SkinPictures::Colour(tk::CSkinImage& out, const std::string& name) {
    const auto bytes = Bytes(name);
    if (!bytes || !HeaderSizeOk(name, *bytes)) return false;
    if (!out.LoadJpegBytes(*bytes)) return Fail(name, "is damaged");
    // By now out has been loaded, so on a refusal the caller must go by the result and not by what
    // out holds.
    return SizeOk(name, out.GetSize());
}

bool SkinPictures::Board(BoardSkinPicture& out, const std::string& name) {
    const auto bytes = Bytes(name);
    if (!bytes || !HeaderSizeOk(name, *bytes)) return false;
    if (!out.Load(*bytes)) return Fail(name, "is damaged");
    return SizeOk(name, out.GetSize());
}

bool SkinPictures::Masked(tk::CSkinImage& out, const std::string& colour, const std::string& mask, int alpha) {
    const auto colour_bytes = Bytes(colour);
    const auto mask_bytes = Bytes(mask);
    if (!colour_bytes || !mask_bytes || !HeaderSizeOk(colour, *colour_bytes) || !HeaderSizeOk(mask, *mask_bytes))
        return false;
    // These two decoded pictures serve only to compare and limit the sizes; out is loaded from the
    // raw bytes at the end, once both have passed.
    const auto colour_picture = tk::DecodeJpeg(*colour_bytes);
    if (!colour_picture) return Fail(colour, "is damaged");
    const auto mask_picture = tk::DecodeJpeg(*mask_bytes);
    if (!mask_picture) return Fail(mask, "is damaged");
    if (colour_picture->width() != mask_picture->width() || colour_picture->height() != mask_picture->height())
        return Fail(mask, "does not match its picture's size");
    if (colour_picture->width() > max_side_ || colour_picture->height() > max_side_)
        return Fail(colour, "is too large");
    return out.LoadJpegWithMaskBytes(*colour_bytes, *mask_bytes, alpha) ? true : Fail(colour, "is damaged");
}

bool SkinPictures::Mask(tk::CSkinImage& out, const std::string& name, int alpha, bool invert) {
    const auto bytes = Bytes(name);
    if (!bytes || !HeaderSizeOk(name, *bytes)) return false;
    if (!out.LoadMaskBytes(*bytes, alpha, invert)) return Fail(name, "is damaged");
    return SizeOk(name, out.GetSize());
}

}  // namespace app
