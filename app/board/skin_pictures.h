#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/board/board_skin_picture.h"
#include "platform/resources/resource_pack.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// Loads the pictures of one skin part from a pack and remembers the first
// that is missing, does not decode or has a mask of another size, so the
// part can be refused with one message instead of drawing from bad data.
// Largest side of a board picture: room for boards several times the face's.
inline constexpr int kMaxBoardPictureSide = 2048;
// Largest side of a piece picture, scaled or not: a piece stands on one square.
inline constexpr int kMaxSpritePictureSide = 256;

class SkinPictures {
public:
    // Pictures with a side above max_side are refused, so that a hostile
    // pack cannot make the copies and cut-outs built from them exhaust memory.
    SkinPictures(const plat::ResourcePack& module, int max_side) : module_(module), max_side_(max_side) {}

    bool Colour(tk::CSkinImage& out, const std::string& name);
    bool Board(BoardSkinPicture& out, const std::string& name);
    bool Masked(tk::CSkinImage& out, const std::string& colour, const std::string& mask, int alpha);
    bool Mask(tk::CSkinImage& out, const std::string& name, int alpha, bool invert);

    // Refuses the part with a reason of the caller's.
    bool Fail(const std::string& name, const char* why);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::optional<std::span<const uint8_t>> Bytes(const std::string& name);
    bool SizeOk(const std::string& name, tk::Size size);
    bool HeaderSizeOk(const std::string& name, std::span<const uint8_t> bytes);

    const plat::ResourcePack& module_;
    int max_side_;
    std::string error_;
};

}  // namespace app
