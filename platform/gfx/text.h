#pragma once
#include <optional>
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

}  // namespace plat
