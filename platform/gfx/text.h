#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "platform/gfx/canvas.h"
#include "platform/gfx/font.h"

namespace plat {

enum class TextAlign {
    Left,    // `at` is the left end of the line
    Centre,  // `at` is the horizontal centre of the line
};

struct TextStyle {
    TextStyle(Pixel text_colour = Rgb(0, 0, 0), std::optional<Pixel> background_colour = std::nullopt,
              TextAlign alignment = TextAlign::Left)
        : colour(text_colour), background(background_colour), align(alignment) {}

    Pixel colour = Rgb(0, 0, 0);
    std::optional<Pixel> background;  // none: transparent
    TextAlign align = TextAlign::Left;
};

// One line of code page 1252 text whose top is at at.y; no wrapping.
void DrawText(Canvas& canvas, Point at, std::string_view text, const Font& font, const TextStyle& style = {});

// Width (the sum of the advances) and height (the font's line height).
Size MeasureText(const Font& font, std::string_view text);

// Tab stops in pixels from the start of a line, ascending. Past the last
// stop (or with none) stops follow every DefaultTabInterval(font) pixels.
using TabStops = std::span<const int>;

// Eight average character widths, measured on the lower-case alphabet.
int DefaultTabInterval(const Font& font);

// Where a tab at pen offset x moves the pen: the first stop beyond x.
int NextTabStop(const Font& font, int x, TabStops stops);

// Like DrawText, left-aligned, with each '\t' moving the pen to the next
// tab stop; the background, if any, fills the whole tabbed width.
void DrawTabbedText(Canvas& canvas, Point at, std::string_view text, const Font& font, const TextStyle& style,
                    TabStops stops = {});
Size MeasureTabbedText(const Font& font, std::string_view text, TabStops stops = {});

}  // namespace plat
