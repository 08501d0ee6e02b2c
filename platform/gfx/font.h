#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;            // ascent + descent: the height of a line of text
    int external_leading = 0;  // extra space the face asks for between lines
};

// A face at one size, rendered through FreeType. Family names resolve to
// installed faces: "Times New Roman" to Liberation Serif (same metrics),
// "Arial" to Liberation Sans, "Courier New" to Liberation Mono; anything
// unknown to DejaVu Sans. Text is code page 1252 bytes. Use on the
// user-interface thread.
class Font {
public:
    struct Glyph {
        int left = 0;  // from the pen position
        int top = 0;   // above the baseline
        int width = 0;
        int rows = 0;
        int advance = 0;                // whole pixels
        std::vector<uint8_t> coverage;  // width * rows, 0..255
    };

    // Sizes in points convert at 96 dots per inch.
    static std::shared_ptr<const Font> FromPoints(std::string_view family, double points, bool bold = false);
    // CreatePointFont-style sizes in tenths of a point.
    static std::shared_ptr<const Font> FromTenthsOfPoint(std::string_view family, int tenths, bool bold = false);
    static std::shared_ptr<const Font> FromPixels(std::string_view family, int em_pixels, bool bold = false);
    // The one "default font": DejaVu Sans Bold at 13 pixels to the em,
    // about 16 pixels per line, chosen once for the whole program.
    static std::shared_ptr<const Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False when no face file could be loaded; such a font draws nothing
    // but still reports a line height from its size.
    bool Valid() const { return face_ != nullptr; }
    const std::string& FacePath() const { return path_; }
    int EmPixels() const { return em_pixels_; }
    const FontMetrics& Metrics() const { return metrics_; }
    const Glyph& GlyphFor(unsigned char byte) const;

private:
    Font(std::string path, int em_pixels);

    std::string path_;
    int em_pixels_;
    void* face_ = nullptr;  // FT_Face
    FontMetrics metrics_;
    mutable std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

using FontRef = std::shared_ptr<const Font>;

// The face file a family name resolves to.
std::string FontFileFor(std::string_view family, bool bold);

}  // namespace plat
