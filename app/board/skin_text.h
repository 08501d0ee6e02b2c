#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"

namespace app {

// The three texts a skin pack may carry, read as bounded words and checked
// before anything is drawn with them: a pack is outside input.

// Longest picture name of the two board lines (the turned picture appends "_").
inline constexpr size_t kMaxBoardPictureName = 79;
// Longest word elsewhere (highlight pictures, cell masks, sprite lines).
inline constexpr size_t kMaxSkinWord = 19;
// Longest first word of a board line, and longest line.
inline constexpr size_t kMaxSkinLine = 511;
// Coordinates beyond the largest picture cannot describe a board.
inline constexpr int kMaxSkinCoordinate = 8192;
// Sprite scales: larger ones would build pictures of millions of pixels.
inline constexpr double kMaxSpriteScale = 4.0;
// Row speeds: their ratio shapes the board; beyond this they mean nothing.
inline constexpr double kMaxRowSpeed = 100.0;
// Smallest flat playing area: one pixel per square.
inline constexpr int kMinFlatBoardSide = 8;

struct HighlightCellLine {
    std::string mask;
    int x = 0;
    int y = 0;
};

struct BoardText {
    std::string perspective_picture;
    // Top-left, top-right, bottom-left, bottom-right.
    std::array<tk::Point, 4> trapezoid{};
    double near_speed = 1.0;
    double far_speed = 1.0;
    std::string flat_picture;
    tk::Rect flat_rect;
    std::array<tk::Point, 4> outline{};
    std::array<std::string, 3> flat_looks;
    std::string flat_mask;
    std::array<std::string, 3> perspective_looks;
    // By display index: bottom row left to right first, top row last.
    std::array<HighlightCellLine, 64> cells;
};

struct PlainLine {
    std::string name;
    std::string picture;
    std::string mask;
};

struct VolumeLine {
    std::string name;
    std::string piece;
    std::string piece_mask;
    std::string reflection;
    std::string reflection_mask;
    std::string shadow_mask;
    tk::Point anchor;
    tk::Point reflection_offset;
    tk::Point shadow_offset;
};

// Twelve lines: Black pawn, knight, bishop, rook, queen, king, then White.
inline constexpr int kSpriteCount = 12;

struct PlainText {
    std::array<PlainLine, kSpriteCount> lines;
};

struct VolumeText {
    double near_scale = 1.0;
    double far_scale = 1.0;
    std::array<VolumeLine, kSpriteCount> lines;
};

// Each gives the text's content, or nullopt with *error saying which line
// is wrong and why. Lines end with CR LF (a bare LF is accepted too).
std::optional<BoardText> ParseBoardText(std::string_view text, std::string* error);
std::optional<PlainText> ParsePlainText(std::string_view text, std::string* error);
std::optional<VolumeText> ParseVolumeText(std::string_view text, std::string* error);

}  // namespace app
