#pragma once
// Helpers for reading delivered packs the way the game does: texts split at
// CR LF into blank-separated words, pictures through the game's decoder.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources/resource_pack.h"
#include "toolkit/picture/jpeg_decoder.h"

namespace art_test {

// The delivered default skin, read as the game reads it.
inline const plat::ResourcePack& SkinPack() {
    static const plat::ResourcePack pack = plat::ResourcePack::FromFile(std::string(QV_SKIN_DIR) + "/skin01.dll");
    return pack;
}

inline std::string Text(const plat::ResourcePack& pack, const std::string& name) {
    auto bytes = pack.FindBytes("TXT", plat::ResourceId(name));
    return std::string(bytes.begin(), bytes.end());
}

// Lines of a CR LF text; a bare LF inside a line is kept, so it shows up as a fault.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

struct Size {
    int width = -1;
    int height = -1;
    bool operator==(const Size&) const = default;
};

inline std::optional<tk::PixelImage> Picture(const plat::ResourcePack& pack, const std::string& name) {
    auto bytes = pack.FindBytes("JPEG", plat::ResourceId(name));
    if (bytes.empty()) return std::nullopt;
    return tk::DecodeJpeg(bytes);
}

inline Size PictureSize(const plat::ResourcePack& pack, const std::string& name) {
    auto picture = Picture(pack, name);
    return picture ? Size{picture->width(), picture->height()} : Size{};
}

inline std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << " x " << s.height; }

}  // namespace art_test
