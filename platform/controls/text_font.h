#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/canvas.h"
#include "platform/gfx/pixel.h"

namespace plat {

// The faces the program names. Default stands for the system's bold dialog
// font wherever the program draws text without choosing a font.
enum class FontFace {
    Default,  // DejaVu Sans Bold
    Serif,    // Liberation Serif, metric-compatible with "Times New Roman"
    Sans,     // DejaVu Sans, the plain style of the standard dialogs
};

// Pixel size (em height) of the default font.
inline constexpr int kDefaultFontPixels = 13;

// A font at one pixel size, rendered with FreeType. Text is 8-bit, code
// page 1252. Fonts are shared and live for the program's life.
class TextFont {
public:
    static const TextFont& Get(FontFace face, int pixel_size);
    static const TextFont& Default() { return Get(FontFace::Default, kDefaultFontPixels); }
    // Point size in tenths at 96 dots per inch.
    static const TextFont& FromPointTenths(FontFace face, int tenths);

    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // Line height and the baseline's distance from the top of a line.
    int Height() const { return height_; }
    int Ascent() const { return ascent_; }
    int Width(std::string_view text) const;
    // x of every caret place: text.size() + 1 entries, the first 0.
    std::vector<int> CaretPlaces(std::string_view text) const;

    // Draws one line with its top-left corner at `at` (logical coordinates),
    // blending the glyph coverage in `colour`; the canvas clip applies.
    void Draw(Canvas& canvas, Point at, std::string_view text, Pixel colour) const;

private:
    struct Glyph;
    struct Impl;
    explicit TextFont(std::unique_ptr<Impl> impl);
    const Glyph& GlyphOf(unsigned char c) const;

    std::unique_ptr<Impl> impl_;
    int height_ = 0;
    int ascent_ = 0;
};

}  // namespace plat
