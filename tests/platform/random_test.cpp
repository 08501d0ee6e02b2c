/*
 * Checks the 15-bit random generator against known values, and the global one for range and for
 * replay from a seed.
 */
#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

TEST(Random15, FollowsTheClassicSequence) {
    // First values of the classic generator seeded with 1.
    plat::Random15 r(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(r.Next(), value);
}

TEST(Random15, SeedReplaysAndStaysInRange) {
    plat::SeedRandom(12345);
    int first[64];
    for (int& v : first) {
        v = plat::Random();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, plat::Random15::kMax);
    }
    // Seeding again must restart the sequence, so the same 64 values come back in order.
    plat::SeedRandom(12345);
    for (int v : first) EXPECT_EQ(plat::Random(), v);
}

}  // namespace
