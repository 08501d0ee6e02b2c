// The default skin: every picture its "BOARD", "PLAIN" and "VOLUME" texts
// and the skins dialog's previews name exists, every mask has its picture's
// size, and the 64 highlight cells tile the perspective playing area exactly
// as the board view maps points to squares.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/board/perspective_scale.h"
#include "pack_reading.h"

namespace {

using art_test::Lines;
using art_test::Picture;
using art_test::PictureSize;
using art_test::Size;
using art_test::SkinPack;
using art_test::Text;
using art_test::Words;

const char* const kPieceWords[] = {"PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"};

std::vector<std::vector<std::string>> TextWords(const char* name) {
    std::vector<std::vector<std::string>> out;
    for (const auto& line : Lines(Text(SkinPack(), name))) out.push_back(Words(line));
    return out;
}

TEST(SkinPack, BoardPicturesAndGeometryAgree) {
    const auto board = TextWords("BOARD");
    ASSERT_EQ(board.size(), 69u);
    ASSERT_EQ(board[0].size(), 12u);
    ASSERT_EQ(board[1].size(), 6u);
    ASSERT_EQ(board[2].size(), 9u);
    const Size persp = PictureSize(SkinPack(), board[0][1]);
    const Size flat = PictureSize(SkinPack(), board[1][1]);
    ASSERT_GT(persp.width, 0);
    // Both pictures go through the same window; turned pictures share the geometry.
    EXPECT_EQ(persp, flat);
    EXPECT_EQ(PictureSize(SkinPack(), board[0][1] + "_"), persp);
    EXPECT_EQ(PictureSize(SkinPack(), board[1][1] + "_"), flat);

    auto inside = [&](double x, double y) { return x >= 0 && y >= 0 && x <= persp.width && y <= persp.height; };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(inside(std::stod(board[0][2 + 2 * i]), std::stod(board[0][3 + 2 * i]))) << "corner " << i;
    EXPECT_LT(std::stod(board[0][3]), std::stod(board[0][7])) << "far edge above the near edge";
    EXPECT_GT(std::stod(board[0][10]), 0);
    EXPECT_GT(std::stod(board[0][11]), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(inside(std::stod(board[2][1 + 2 * i]), std::stod(board[2][2 + 2 * i]))) << "outline " << i;

    // The flat squares are whole pixels: the highlight cells and the drag box agree.
    const int w = std::stoi(board[1][4]) - std::stoi(board[1][2]);
    const int h = std::stoi(board[1][5]) - std::stoi(board[1][3]);
    EXPECT_TRUE(w > 0 && w % 8 == 0 && h > 0 && h % 8 == 0);
    EXPECT_TRUE(inside(std::stoi(board[1][2]), std::stoi(board[1][3])) &&
                inside(std::stoi(board[1][4]), std::stoi(board[1][5])));

    // Flat looks: the mask is one square; each look is cut from its picture's top-left.
    ASSERT_EQ(board[3].size(), 5u);
    const Size flat_mask = PictureSize(SkinPack(), board[3][4]);
    EXPECT_EQ(flat_mask, (Size{w / 8, h / 8}));
    for (int i = 1; i <= 3; ++i) {
        const Size look = PictureSize(SkinPack(), board[3][i]);
        EXPECT_TRUE(look.width >= flat_mask.width && look.height >= flat_mask.height) << board[3][i];
    }
    // Perspective looks: whole-board pictures, each cell cut inside them.
    ASSERT_EQ(board[4].size(), 4u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(PictureSize(SkinPack(), board[4][i]), persp) << board[4][i];
    for (int i = 5; i < 69; ++i) {
        ASSERT_EQ(board[i].size(), 3u);
        const Size m = PictureSize(SkinPack(), board[i][0]);
        const int x = std::stoi(board[i][1]), y = std::stoi(board[i][2]);
        EXPECT_TRUE(m.width > 0 && x >= 0 && y >= 0 && x + m.width <= persp.width && y + m.height <= persp.height)
            << board[i][0];
    }
}

// The board view's point-to-square mapping on the perspective board, as a
// display cell index (bottom-left 0 ... top-right 63), or nothing off the board.
struct Mapping {
    double x[4], y[4];
    app::CPerspectiveScale scale;
    std::optional<int> CellAt(double px, double py) const {
        const double s = (py - y[0]) / (y[2] - y[0]);
        const double u = scale.Inverse(s);
        if (std::isnan(u)) return std::nullopt;
        const double left = x[0] * (1 - s) + x[2] * s, right = x[1] * (1 - s) + x[3] * s;
        const double row = std::trunc(8 * u + 1), column = std::trunc(8 * (px - left) / (right - left) + 1);
        if (row < 1 || row > 8 || column < 1 || column > 8) return std::nullopt;
        return (8 - static_cast<int>(row)) * 8 + static_cast<int>(column) - 1;
    }
};

TEST(SkinPack, CellMasksTileThePlayingAreaWithoutGapsOrOverlaps) {
    const auto board = TextWords("BOARD");
    ASSERT_EQ(board.size(), 69u);
    Mapping map;
    for (int i = 0; i < 4; ++i) {
        map.x[i] = std::stod(board[0][2 + 2 * i]);
        map.y[i] = std::stod(board[0][3 + 2 * i]);
    }
    ASSERT_TRUE(map.scale.Set(std::stod(board[0][11]), std::stod(board[0][10])));  // far, near
    const Size persp = PictureSize(SkinPack(), board[0][1]);

    // Every cell's mask placed where the view draws it.
    std::vector<std::vector<int>> cover(64, std::vector<int>(static_cast<size_t>(persp.width) * persp.height, 0));
    std::vector<int> total(static_cast<size_t>(persp.width) * persp.height, 0);
    for (int k = 0; k < 64; ++k) {
        const auto& line = board[5 + k];
        auto mask = Picture(SkinPack(), line[0]);
        ASSERT_TRUE(mask) << line[0];
        const int x0 = std::stoi(line[1]), y0 = std::stoi(line[2]);
        for (int y = 0; y < mask->height(); ++y)
            for (int x = 0; x < mask->width(); ++x) {
                const size_t at = static_cast<size_t>(y0 + y) * persp.width + (x0 + x);
                cover[k][at] = mask->at(x, y, 1);
                total[at] += mask->at(x, y, 1);
            }
    }
    // A pixel whose whole area maps to one cell must be covered by that cell
    // alone; one that maps to no cell by none; one on a border by the cells
    // that share it, together fully (JPEG allows a few levels either way).
    int interior = 0, borders = 0;
    for (int y = 0; y < persp.height; ++y) {
        for (int x = 0; x < persp.width; ++x) {
            const size_t at = static_cast<size_t>(y) * persp.width + x;
            std::optional<int> corners[4] = {map.CellAt(x, y), map.CellAt(x + 1, y), map.CellAt(x, y + 1),
                                             map.CellAt(x + 1, y + 1)};
            bool same = true;
            for (const auto& c : corners) same = same && c == corners[0];
            if (same && !corners[0]) {
                ASSERT_LE(total[at], 12) << "covered off the board at " << x << ", " << y;
            } else if (same) {
                ++interior;
                ASSERT_GE(cover[*corners[0]][at], 243) << "gap in cell " << *corners[0] << " at " << x << ", " << y;
                ASSERT_LE(total[at] - cover[*corners[0]][at], 12) << "overlap at " << x << ", " << y;
            } else {
                ++borders;
                bool all_on_board = true;
                for (const auto& c : corners) all_on_board = all_on_board && c.has_value();
                if (all_on_board) {
                    ASSERT_GE(total[at], 230) << "gap on a cell border at " << x << ", " << y;
                }
                ASSERT_LE(total[at], 280) << "overlap on a cell border at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(interior, 10 * borders) << "the playing area is mostly cell interiors";
}

TEST(SkinPack, EveryPieceAndPreviewPictureHasItsMaskSize) {
    // Flat pieces: picture and mask of one size, square, so the stretched
    // sprite keeps its shape in a square, a slot and a move-list row.
    const auto plain = TextWords("PLAIN");
    ASSERT_EQ(plain.size(), 12u);
    for (const auto& line : plain) {
        ASSERT_EQ(line.size(), 3u);
        const Size picture = PictureSize(SkinPack(), line[1]);
        EXPECT_GT(picture.width, 0) << line[1];
        EXPECT_EQ(picture.width, picture.height) << line[1];
        EXPECT_EQ(PictureSize(SkinPack(), line[2]), picture) << line[2];
    }
    // Perspective pieces: each part with its mask, its point inside it.
    const auto volume = TextWords("VOLUME");
    ASSERT_EQ(volume.size(), 13u);
    ASSERT_EQ(volume[0].size(), 2u);
    const double near = std::stod(volume[0][0]), far = std::stod(volume[0][1]);
    EXPECT_TRUE(near > 0 && far > 0 && near <= 1.0 && far <= 1.0) << "sprites only ever shrink";
    for (size_t i = 1; i < volume.size(); ++i) {
        const auto& v = volume[i];
        ASSERT_EQ(v.size(), 12u);
        const Size piece = PictureSize(SkinPack(), v[1]);
        const Size reflection = PictureSize(SkinPack(), v[3]);
        const Size shadow = PictureSize(SkinPack(), v[5]);
        EXPECT_GT(piece.width, 0) << v[1];
        EXPECT_EQ(PictureSize(SkinPack(), v[2]), piece) << v[2];
        EXPECT_GT(reflection.width, 0) << v[3];
        EXPECT_EQ(PictureSize(SkinPack(), v[4]), reflection) << v[4];
        EXPECT_GT(shadow.width, 0) << v[5];
        const Size parts[3] = {piece, reflection, shadow};
        for (int p = 0; p < 3; ++p) {
            const int px = std::stoi(v[6 + 2 * p]), py = std::stoi(v[7 + 2 * p]);
            EXPECT_TRUE(px >= 0 && py >= 0 && px <= parts[p].width && py <= parts[p].height) << v[0] << " point " << p;
        }
        // The smallest pre-scaled copy still has pixels.
        EXPECT_GE(static_cast<int>(piece.width * far), 8) << v[1];
    }
    // The skins dialog's previews: the board card and both piece sets,
    // the two colours sharing one mask per piece.
    const Size card = PictureSize(SkinPack(), "BOARDPREVIEW");
    EXPECT_TRUE(card.width > 0 && card.width <= 357 && card.height > 0 && card.height <= 129);
    for (const char* word : kPieceWords) {
        for (const char* set : {"P", "V"}) {
            const Size mask = PictureSize(SkinPack(), std::string("M") + set + word);
            EXPECT_GT(mask.width, 0) << set << word;
            EXPECT_EQ(PictureSize(SkinPack(), std::string("W") + set + word), mask) << set << word;
            EXPECT_EQ(PictureSize(SkinPack(), std::string("B") + set + word), mask) << set << word;
        }
    }
}

}  // namespace
