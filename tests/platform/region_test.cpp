/*
 * Checks which pixels a region built from a polygon contains, under both fill rules, and how
 * regions intersect, move and become empty. The tests build small outlines and probe single points
 * on either side of an edge, since left and top edges belong to a region while right and bottom
 * edges do not.
 */
#include <gtest/gtest.h>

#include "platform/gfx/region.h"

namespace plat {
namespace {

// A w by h box joined to its copy shifted by s to the right and down. The top right and bottom
// left corners stay cut out: for (355, 32, 1) the bounds are 356 by 33, but (355, 0) and (0, 32)
// are outside.
std::vector<Point> DialogOutline(int w, int h, int s) {
    return {{0, 0}, {w, 0}, {w, s}, {w + s, s}, {w + s, h + s}, {s, h + s}, {s, h}, {0, h}};
}

TEST(RegionTest, DialogOutlineExcludesTheRightAndBottomEdgesAndTheShadowCorners) {
    auto outline = DialogOutline(355, 32, 1);
    Region r = Region::FromPolygon(outline, FillRule::Winding);
    EXPECT_EQ(r.Bounds(), (Rect{0, 0, 356, 33}));
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{0, 0}, true},  {{354, 0}, true},  {{355, 0}, false}, {{355, 1}, true}, {{0, 31}, true},  {{0, 32}, false},
        {{1, 32}, true}, {{355, 32}, true}, {{356, 5}, false}, {{5, 33}, false}, {{-1, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RegionTest, WindingAndAlternateDifferOnlyWhereTheOutlineOverlapsItself) {
    // Two loops in the same direction over one square: covered twice in the middle.
    std::vector<Point> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A five-pointed star: the pentagon in the middle has winding number 2.
    std::vector<Point> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // Winding keeps any point with a nonzero count, Alternate only those with an odd one. The
    // centre counts 2, so the rules disagree there; the tip at (50, 10) counts 1 and is inside
    // under Alternate too.
    Region star_winding = Region::FromPolygon(star, FillRule::Winding);
    Region star_alternate = Region::FromPolygon(star, FillRule::Alternate);
    EXPECT_TRUE(star_winding.Contains({50, 50}));
    EXPECT_FALSE(star_alternate.Contains({50, 50}));
    EXPECT_TRUE(star_alternate.Contains({50, 10}));
    EXPECT_TRUE(Region::FromPolygon(twice, FillRule::Winding).Contains({5, 5}));
    EXPECT_FALSE(Region::FromPolygon(twice, FillRule::Alternate).Contains({5, 5}));
}

TEST(RegionTest, AxisAlignedPolygonEqualsItsRectangle) {
    // The outline repeats its first point at the end, which must not change the result.
    std::vector<Point> square = {{2, 3}, {12, 3}, {12, 8}, {2, 8}, {2, 3}};
    Region r = Region::FromPolygon(square, FillRule::Alternate);
    EXPECT_TRUE(r.IsRect());
    EXPECT_EQ(r, Region::FromRect({2, 3, 12, 8}));
}

TEST(RegionTest, IntersectAndOffset) {
    std::vector<Point> diamond = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    Region d = Region::FromPolygon(diamond, FillRule::Alternate);
    // Cutting at x = 10 keeps (9, 10) and drops (10, 10), as the right edge is exclusive. (1, 1)
    // lies in the rectangle but outside the diamond.
    Region cut = d.Intersect(Rect{0, 0, 10, 20});
    EXPECT_TRUE(cut.Contains({9, 10}));
    EXPECT_FALSE(cut.Contains({10, 10}));
    EXPECT_FALSE(cut.Contains({1, 1}));
    Region moved = cut.Offset({100, 50});
    EXPECT_TRUE(moved.Contains({109, 60}));
    EXPECT_EQ(moved.Bounds(), cut.Bounds().Offset({100, 50}));
    EXPECT_TRUE(d.Intersect(Rect{30, 30, 40, 40}).Empty());
    // Two points enclose no area.
    EXPECT_TRUE(Region::FromPolygon(std::vector<Point>{{0, 0}, {5, 5}}, FillRule::Winding).Empty());
}

}  // namespace
}  // namespace plat
