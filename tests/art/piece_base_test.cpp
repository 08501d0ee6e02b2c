// Perspective pieces stand inside their squares: each sprite of the default
// skin, drawn the way the board view draws a piece on a square (its row's
// pre-scaled copy placed by the anchor at the square's truncated centre),
// keeps the front half of its base, from the anchor's row down, on its own
// square, for every square and both ways up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/art/pack_reading.h"
#include "tools/skingeom/perspective_board.h"

namespace {

using art_test::Lines;
using art_test::Picture;
using art_test::SkinPack;
using art_test::Text;
using art_test::Words;
using skingeom::Cell;
using skingeom::PerspectiveBoard;

constexpr int kHalfCovered = 128;  // a mask pixel at least half opaque belongs to the piece

std::vector<std::vector<std::string>> TextWords(const char* name) {
    std::vector<std::vector<std::string>> out;
    for (const auto& line : Lines(Text(SkinPack(), name))) out.push_back(Words(line));
    return out;
}

PerspectiveBoard BoardFromSkin() {
    const auto line = TextWords("BOARD").at(0);
    std::array<skingeom::PointF, 4> corners;
    for (int i = 0; i < 4; ++i) corners[i] = {std::stod(line.at(2 + 2 * i)), std::stod(line.at(3 + 2 * i))};
    return PerspectiveBoard(corners, std::stod(line.at(10)), std::stod(line.at(11)));
}

// Display cell of a square (a8 = 0 ... h1 = 63) as the board view numbers it.
Cell DisplayCell(int square, bool turned) {
    Cell c{square / 8 + 1, square % 8 + 1};
    if (turned) c = {9 - c.row, 9 - c.column};
    return c;
}

struct Footprint {
    int dx = 0, dy = 0;  // from the square's centre to a covered pixel
};

// Covered pixels of a sprite's row copy from its anchor's row down, relative
// to the point the anchor is placed on.
std::vector<Footprint> BaseFootprint(const tk::PixelImage& mask, int ax, int ay, double scale) {
    const int w = static_cast<int>(mask.width() * scale), h = static_cast<int>(mask.height() * scale);
    const int sax = static_cast<int>(ax * scale), say = static_cast<int>(ay * scale);
    std::vector<Footprint> out;
    for (int y = say; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(mask.width() - 1, static_cast<int>((x + 0.5) * mask.width() / w));
            const int sy = std::min(mask.height() - 1, static_cast<int>((y + 0.5) * mask.height() / h));
            if (mask.at(sx, sy, 1) >= kHalfCovered) out.push_back({x - sax, y - say});
        }
    return out;
}

TEST(PieceBases, EveryBaseStaysOnItsSquareOnEveryRowBothWaysUp) {
    const PerspectiveBoard board = BoardFromSkin();
    const auto volume = TextWords("VOLUME");
    ASSERT_EQ(volume.size(), 13u);
    const double near = std::stod(volume[0][0]), far = std::stod(volume[0][1]);
    for (size_t i = 1; i < volume.size(); ++i) {
        const auto& v = volume[i];
        ASSERT_EQ(v.size(), 12u);
        const auto mask = Picture(SkinPack(), v[2]);
        ASSERT_TRUE(mask) << v[2];
        const int ax = std::stoi(v[6]), ay = std::stoi(v[7]);
        for (int row = 1; row <= 8; ++row) {
            // The copy the view pre-scales for this display row.
            const double scale = far + (near - far) * (row - 0.5) / 8;
            const auto base = BaseFootprint(*mask, ax, ay, scale);
            ASSERT_FALSE(base.empty()) << v[0];
            for (bool turned : {false, true}) {
                for (int square = 0; square < 64; ++square) {
                    const Cell cell = DisplayCell(square, turned);
                    if (cell.row != row) continue;
                    const auto centre = board.Centre(cell);
                    const int px = static_cast<int>(centre.x), py = static_cast<int>(centre.y);
                    for (const auto& f : base) {
                        const auto under = board.CellAt({px + f.dx + 0.5, py + f.dy + 0.5});
                        ASSERT_TRUE(under && under->row == cell.row && under->column == cell.column)
                            << v[0] << " on square " << square << (turned ? " turned" : "") << ": base pixel ("
                            << px + f.dx << ", " << py + f.dy << ") lies outside its square";
                    }
                }
            }
        }
    }
}

}  // namespace
