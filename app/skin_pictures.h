#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/resources/resource_pack.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// Loads the pictures of one skin part from a pack and remembers the first
// that is missing, does not decode or has a mask of another size, so the
// part can be refused with one message instead of drawing from bad data.
class SkinPictures {
public:
    explicit SkinPictures(const plat::ResourcePack& module) : module_(module) {}

    bool Colour(tk::CSkinImage& out, const std::string& name);
    bool Masked(tk::CSkinImage& out, const std::string& colour, const std::string& mask, int alpha);
    bool Mask(tk::CSkinImage& out, const std::string& name, int alpha, bool invert);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::optional<std::span<const uint8_t>> Bytes(const std::string& name);
    bool Fail(const std::string& name, const char* why);

    const plat::ResourcePack& module_;
    std::string error_;
};

}  // namespace app
