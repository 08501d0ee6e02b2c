// The face and the flat set read at a glance: captions stand out from the
// wood under them, a black piece from a dark square as clearly as a white
// one from a light square, and the glyph font has every character a move's
// text is written with. Measured on the delivered pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/move_record.h"
#include "pack_reading.h"
#include "platform/gfx/canvas.h"
#include "platform/resources/program_resources.h"
#include "toolkit/glyphs/glyph_font.h"

namespace {

using art_test::Picture;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an sRGB colour, 0 to 1.
double Luminance(const tk::PixelImage& image, int x, int y) {
    // Channels count from 1, in red, green, blue order.
    return 0.2126 * Linear(image.at(x, y, 1)) + 0.7152 * Linear(image.at(x, y, 2)) + 0.0722 * Linear(image.at(x, y, 3));
}

// CIE lightness, 0 to 100: equal steps look equally far apart.
double Lightness(double luminance) {
    return luminance > 0.008856 ? 116.0 * std::cbrt(luminance) - 16.0 : 903.3 * luminance;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    const size_t at = static_cast<size_t>(q * (values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

struct Box {
    int left, top, right, bottom;
};

// Each caption's box on the face, as the generator sets it.
const struct Caption {
    const char* text;
    Box box;
} kCaptions[] = {
    {"GAME", {700, 150, 734, 158}},
    {"MOVES", {700, 222, 740, 230}},
    {"ASSIST", {700, 465, 739, 473}},
    {"SETTINGS", {48, 228, 103, 236}},
    {"VIEW", {48, 322, 79, 330}},
    {"ONLINE", {48, 387, 91, 395}},
    {"CLOCK", {48, 424, 89, 432}},
    {"HELP", {48, 464, 78, 472}},
    {"LAST MOVE", {84, 99, 132, 106}},
    {"WHITE", {15, 16, 50, 23}},
    {"BLACK", {743, 16, 779, 24}},
    {"THE GENTLEMAN'S GAME", {676, 108, 781, 115}},
    {"PIECES LOST BY WHITE", {162, 581, 281, 589}},
    {"PIECES LOST BY BLACK", {529, 581, 648, 589}},
};

// The letters' own colour (the brightest few of the box, where a stroke
// covers whole pixels) against the wood a few pixels round the box, as
// a contrast ratio: (lighter + 0.05) / (darker + 0.05).
TEST(Legibility, CaptionsStandOutFromTheWoodUnderThem) {
    const auto face = Picture(plat::ProgramResources(), "face2d");
    ASSERT_TRUE(face);
    constexpr int kGap = 3, kBand = 6;
    for (const Caption& c : kCaptions) {
        const Box& b = c.box;
        std::vector<double> letters, wood;
        for (int y = b.top - kBand; y < b.bottom + kBand; ++y)
            for (int x = b.left - kBand; x < b.right + kBand; ++x) {
                const bool inside = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
                const bool near = x >= b.left - kGap && x < b.right + kGap && y >= b.top - kGap && y < b.bottom + kGap;
                if (inside)
                    letters.push_back(Luminance(*face, x, y));
                else if (!near)
                    wood.push_back(Luminance(*face, x, y));
            }
        const double ratio = (Quantile(letters, 0.95) + 0.05) / (Quantile(wood, 0.5) + 0.05);
        EXPECT_GE(ratio, 4.5) << c.text;
    }
}

// How far a piece's edge stands from the square under it: the mean
// lightness difference, over the band three pixels deep inside its
// silhouette, between the piece as the flat board draws it and the bare
// square there. The white set's dark line on a light square sets the mark.
TEST(Legibility, BlackPiecesStandApartFromDarkSquaresAsWhiteOnesFromLight) {
    const auto& skin = art_test::SkinPack();
    const auto board = Picture(skin, "BOARD2D");
    ASSERT_TRUE(board);
    // The flat board's squares are 56 pixels from (28, 40), a8 light: on the
    // second row, b7 is light and a7 dark.
    constexpr int kSquare = 56, kLeft = 28, kTop = 40 + kSquare;
    const int light_left = kLeft + kSquare, dark_left = kLeft;
    constexpr int kDepth = 3;
    auto edge_distance = [&](const tk::PixelImage& piece, const tk::PixelImage& mask, int square_left) {
        std::vector<std::vector<bool>> inside(kSquare, std::vector<bool>(kSquare));
        for (int y = 0; y < kSquare; ++y)
            for (int x = 0; x < kSquare; ++x) inside[y][x] = mask.at(x, y, 1) > 127;
        auto depth_inside = [&](int x, int y) {  // within kDepth steps of the outside
            for (int dy = -kDepth; dy <= kDepth; ++dy)
                for (int dx = -kDepth; dx <= kDepth; ++dx) {
                    if (std::abs(dx) + std::abs(dy) > kDepth) continue;
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= kSquare || v >= kSquare || !inside[v][u]) return true;
                }
            return false;
        };
        double sum = 0;
        int count = 0;
        for (int y = 0; y < kSquare; ++y)
            for (int x = 0; x < kSquare; ++x) {
                if (!inside[y][x] || !depth_inside(x, y)) continue;
                const double a = mask.at(x, y, 1) / 255.0;
                double shown = 0;
                constexpr double kWeights[] = {0.2126, 0.7152, 0.0722};
                for (int ch = 1; ch <= 3; ++ch) {
                    const double v = piece.at(x, y, ch) * a + board->at(square_left + x, kTop + y, ch) * (1 - a);
                    shown += kWeights[ch - 1] * Linear(static_cast<int>(v + 0.5));
                }
                sum += std::abs(Lightness(shown) - Lightness(Luminance(*board, square_left + x, kTop + y)));
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    for (const char* word : {"PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"}) {
        const auto mask = Picture(skin, std::string("MP") + word);
        const auto white = Picture(skin, std::string("WP") + word);
        const auto black = Picture(skin, std::string("BP") + word);
        ASSERT_TRUE(mask && white && black) << word;
        const double on_light = edge_distance(*white, *mask, light_left);
        const double on_dark = edge_distance(*black, *mask, dark_left);
        EXPECT_GT(on_light, 30.0) << word;  // the mark itself is clear
        EXPECT_GE(on_dark, on_light) << word;
    }
}

// Every text of a move the list or the information line can show: each
// legal move of positions with captures, en passant, castling both ways and
// every promotion, with and without a capture, for both sides; and the
// move numbers before them.
std::set<char> MoveTextCharacters() {
    std::set<char> used;
    for (const char* fen :
         {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
          "r3k2r/1P4P1/8/3pP3/4pP2/8/1p4p1/R3K2R w KQkq d6 0 1", "r3k2r/1P4P1/8/3pP3/4pP2/8/1p4p1/R3K2R b KQkq f3 0 1",
          "1n2k3/P7/8/8/8/8/7p/4K1N1 w - - 0 1", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
          "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1"}) {
        engine::Board board;
        std::istringstream in(fen);
        if (!engine::ReadFen(in, board)) continue;
        engine::MoveList moves;
        const int count = engine::GenerateLegalMoves(board, moves);
        for (int i = 0; i < count; ++i)
            for (const char* c = engine::MoveRecord(board, moves[static_cast<size_t>(i)]).Image(); *c; ++c)
                used.insert(*c);
    }
    for (char digit = '0'; digit <= '9'; ++digit) used.insert(digit);
    used.erase(' ');  // a blank only moves the pen
    return used;
}

TEST(Legibility, GlyphFontWritesEveryCharacterOfAMove) {
    const std::set<char> used = MoveTextCharacters();
    // The positions above really give captures, promotions and castling.
    for (char c : std::string("x=NBRQo-")) EXPECT_TRUE(used.count(c)) << c;
    tk::CGlyphFont font;
    font.Load("DIGITS");
    ASSERT_GT(font.GetHeight(), 0);
    for (char c : used) {
        plat::Surface cell({8, font.GetHeight()}, plat::Rgb(0, 0, 0));
        plat::Canvas canvas(cell);
        font.DrawText(0, 0, std::string(1, c), canvas);
        int ink = 0;
        for (int y = 0; y < cell.Height(); ++y)
            for (int x = 0; x < cell.Width(); ++x) ink += (cell.At(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(ink, 4) << "no glyph for '" << c << "'";
    }
}

}  // namespace
