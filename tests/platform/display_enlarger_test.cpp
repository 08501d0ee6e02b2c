#include "platform/ui/display_enlarger.h"

#include <gtest/gtest.h>

#include "platform/ui/whole_scale.h"

#include "random_surface.h"

namespace plat {
namespace {

constexpr Size kFace{800, 600};

using test::RandomFrame;

// The reference: the whole frame enlarged at once, with the same filter.
Surface EnlargedWhole(const Surface& frame, DisplayScale scale, Size display) {
    Surface out(display);
    if (scale.Whole())
        ScaleCopy(frame.View(), out.View(), frame.Bounds(), scale.Numerator());
    else
        FractionalScaler(scale, display, frame.GetSize()).Copy(frame.View(), out.View(), frame.Bounds());
    return out;
}

int DifferentPixels(const Surface& a, const Surface& b) {
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) different += a.At(x, y) != b.At(x, y);
    return different;
}

int64_t AreaOf(const std::vector<Rect>& rects) {
    int64_t area = 0;
    for (const Rect& r : rects) area += int64_t{r.Width()} * r.Height();
    return area;
}

struct Enlarged {
    DisplayScale scale;
    Size display, logical;
    DisplayEnlarger enlarger;
    Surface frame, shown;
    explicit Enlarged(Size d)
        : scale(DisplayScale::ToFit(d, kFace)),
          display(d),
          logical(scale.LogicalSize(d)),
          enlarger(scale, d, logical),
          frame(RandomFrame(logical, 1)),
          shown(d) {
        Show(frame.Bounds());
    }
    std::vector<Rect> Show(const Rect& area) {
        const Rect damage[] = {area};
        return enlarger.Present(frame.View(), damage, shown.View());
    }
};

// 1.8, 2, 2.4 and 3: fractional factors with short and long tap periods and
// whole ones.
const Size kDisplays[] = {{1920, 1080}, {1600, 1200}, {2560, 1440}, {2400, 1800}};

// Repainted areas whose changed pixels lie only on their borders and one
// diagonal: the display must still equal the whole frame enlarged, at the
// areas' edges, at the frame's edges and across the rows that compare
// together, while the unchanged pixels between are not enlarged again.
TEST(DisplayEnlarger, ChangedPixelsOfRepaintedAreasLeaveTheDisplayAsAWholeEnlargement) {
    for (Size d : kDisplays) {
        Enlarged e(d);
        const Size l = e.logical;
        const Rect areas[] = {
            {0, 0, 1, 1},
            {1, 1, 2, 2},
            {4, 3, 9, 8},  // across a tap period at 1.8 and 2.4
            {5, 5, 6, 200},
            {99, 17, 100, 18},
            {333, 217, 397, 300},
            {17, 15, 82, 18},  // across two compared bands
            {10, 14, 30, 50},
            {l.width - 1, 0, l.width, 1},
            {l.width - 3, l.height - 2, l.width, l.height},
            {0, l.height - 1, l.width, l.height},
            {-20, l.height - 10, 40, l.height + 100},  // partly off the frame
        };
        const Surface changed = RandomFrame(l, 2);
        for (const Rect& area : areas) {
            const Rect inside = area.Intersect(e.frame.Bounds());
            for (int y = inside.top; y < inside.bottom; ++y)
                for (int x = inside.left; x < inside.right; ++x) {
                    const bool border =
                        x == inside.left || x == inside.right - 1 || y == inside.top || y == inside.bottom - 1;
                    if (border || x - inside.left == y - inside.top) e.frame.Set(x, y, changed.At(x, y));
                }
            for (const Rect& written : e.Show(area))
                EXPECT_EQ(written.Intersect(Rect::FromSize(d)), written) << d.width;
        }
        EXPECT_EQ(DifferentPixels(e.shown, EnlargedWhole(e.frame, e.scale, d)), 0) << d.width << "x" << d.height;
    }
}

TEST(DisplayEnlarger, OnlyThePixelsThatChangedAreEnlargedAgain) {
    for (Size d : kDisplays) {
        Enlarged e(d);
        EXPECT_TRUE(e.Show(e.frame.Bounds()).empty()) << "a whole repaint that changed nothing";
        // Two pixels far apart, as a moved piece's two squares: each reaches
        // at most its own enlarged block and one pixel on each side.
        e.frame.Set(100, 100, Rgb(1, 2, 3));
        e.frame.Set(700, 500, Rgb(4, 5, 6));
        const int reach = (e.scale.Numerator() + e.scale.Denominator() - 1) / e.scale.Denominator() + 2;
        EXPECT_LE(AreaOf(e.Show(e.frame.Bounds())), 2 * reach * reach) << d.width;
        EXPECT_EQ(DifferentPixels(e.shown, EnlargedWhole(e.frame, e.scale, d)), 0) << d.width;
    }
}

// A display that lost its pixels (a new or exposed window) gets every
// repainted area enlarged again, changed or not.
TEST(DisplayEnlarger, AfterForgettingTheDisplayRepaintedAreasAreEnlargedWhole) {
    Enlarged e({1920, 1080});
    e.shown = Surface(e.display, Rgb(0, 0, 0));
    e.enlarger.Forget();
    e.Show({0, 0, e.logical.width, 300});
    e.Show({0, 300, e.logical.width, e.logical.height});
    EXPECT_EQ(DifferentPixels(e.shown, EnlargedWhole(e.frame, e.scale, e.display)), 0);
    // Every pixel is known again: an unchanged repaint costs nothing.
    EXPECT_TRUE(e.Show(e.frame.Bounds()).empty());
}

// A new window is sent black once: a first frame still black costs nothing,
// and the face drawn next is enlarged only where it is not black.
TEST(DisplayEnlarger, ADisplayShowingBlackIsEnlargedOnlyWhereTheFrameIsNot) {
    Enlarged e({2560, 1440});
    e.shown = Surface(e.display, Rgb(0, 0, 0));
    e.enlarger.ShowsBlack();
    e.frame = Surface(e.logical, Rgb(0, 0, 0));
    EXPECT_TRUE(e.Show(e.frame.Bounds()).empty());
    for (int x = 400; x < 410; ++x) e.frame.Set(x, 300, Rgb(200, 150, 100));
    EXPECT_LE(AreaOf(e.Show(e.frame.Bounds())), int64_t{(10 * 12 / 5 + 4) * (12 / 5 + 4)});
    EXPECT_EQ(DifferentPixels(e.shown, EnlargedWhole(e.frame, e.scale, e.display)), 0);
}

}  // namespace
}  // namespace plat
