/*
 * Checks the mapping between even steps along a board and their foreshortened positions, set by a
 * far and a near speed: known values, the round trip through Forward and Inverse, and input
 * without an answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/board/perspective_scale.h"

namespace {

using app::CPerspectiveScale;

TEST(PerspectiveScale, RowCentresOfAWideningBoard) {
    CPerspectiveScale scale;
    ASSERT_TRUE(scale.Set(0.6, 1.0));
    EXPECT_DOUBLE_EQ(scale.Forward(0.0), 0.0);
    EXPECT_DOUBLE_EQ(scale.Forward(1.0), 1.0);
    // The values fit 0.75t + 0.25t*t for these speeds: 0.375 + 0.0625 = 0.4375.
    EXPECT_DOUBLE_EQ(scale.Forward(0.5), 0.4375);
    EXPECT_NEAR(scale.Inverse(0.4375), 0.5, 1e-12);
    const double expected[8] = {0.0479, 0.1494, 0.2588, 0.3760, 0.5010, 0.6338, 0.7744, 0.9229};
    for (int i = 0; i < 8; ++i) {
        const double t = (i + 0.5) / 8;
        // The table is rounded to four decimals, hence a tolerance of half a unit in the last one.
        EXPECT_NEAR(scale.Forward(t), expected[i], 5e-5) << "row " << i;
        EXPECT_NEAR(scale.Inverse(scale.Forward(t)), t, 1e-12) << "row " << i;
    }
}

TEST(PerspectiveScale, InverseUndoesForwardWhateverTheSpeeds) {
    // Equal speeds are the identity; a near speed below the far one must
    // still give the root inside the board, not the far one.
    const struct { double far, near; } cases[] = {{0.6, 1.0}, {1.0, 1.0}, {1.0, 0.6}, {0.2, 3.0}, {3.0, 0.2}};
    for (const auto& c : cases) {
        CPerspectiveScale scale;
        ASSERT_TRUE(scale.Set(c.far, c.near));
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0;
            // With 3.0 and 0.2 a second root lies near 2.14 - t, so at t = 1 the wrong one would
            // be 1.14.
            EXPECT_NEAR(scale.Inverse(scale.Forward(t)), t, 1e-12)
                << "far " << c.far << " near " << c.near << " t " << t;
            if (c.far == c.near) {
                EXPECT_DOUBLE_EQ(scale.Forward(t), t);
            }
        }
    }
}

TEST(PerspectiveScale, NoDepthBeyondTheFarEdgeAndBadSpeedsRefused) {
    CPerspectiveScale scale;
    ASSERT_TRUE(scale.Set(0.6, 1.0));
    // Forward reaches its minimum, -0.5625, at t = -1.5: nothing maps above it.
    EXPECT_TRUE(std::isnan(scale.Inverse(-0.6)));
    EXPECT_FALSE(std::isnan(scale.Inverse(-0.5)));

    // Each pair sets one bad speed beside a valid 1.0, in either place, so both arguments must be
    // checked.
    for (const auto& [far, near] : {std::pair{0.0, 1.0}, {1.0, -1.0}, {NAN, 1.0}, {1.0, INFINITY}}) {
        EXPECT_FALSE(scale.Set(far, near));
        EXPECT_DOUBLE_EQ(scale.Forward(0.5), 0.4375) << "a refused Set keeps the old speeds";
    }
}

}  // namespace
