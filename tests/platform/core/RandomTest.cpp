// The game's random numbers: the same sequence for a seed on every host, to the bit.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"

TEST(Random, SequenceOfASeedToTheBit) {
    // xoshiro256** seeded by splitmix64, as Random.h specifies.
    tf::Random::Seed(1);
    EXPECT_EQ(tf::Random::Next(), 0xb3f2af6d0fc710c5ull);
    EXPECT_EQ(tf::Random::Next(), 0x853b559647364ceaull);
    EXPECT_EQ(tf::Random::Next(), 0x92f89756082a4514ull);

    tf::Random::Seed(7);
    std::vector<int> digits;
    for (int i = 0; i < 8; ++i) digits.push_back(tf::Random::Range(0, 10));
    EXPECT_EQ(digits, (std::vector<int>{7, 2, 8, 9, 9, 8, 0, 1}));
    tf::Random::Seed(7);
    std::vector<int> signedRange;
    for (int i = 0; i < 4; ++i) signedRange.push_back(tf::Random::Range(-5, 6));
    EXPECT_EQ(signedRange, (std::vector<int>{2, -2, 4, 5}));
    // Floats: an integer in [0, 2^24] scaled.
    EXPECT_EQ(tf::Random::Value(), 16623877.0f / 16777216.0f);
    EXPECT_EQ(tf::Random::Range(10.0f, 20.0f), 10.0f + 10.0f * (14642717.0f / 16777216.0f));
}

TEST(Random, RangesAndTheirEdges) {
    tf::Random::Seed(3);
    const auto seeded = tf::Random::State();
    EXPECT_EQ(tf::Random::Range(5, 5), 5);
    EXPECT_EQ(tf::Random::Range(5, 2), 5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int r = tf::Random::Range(-2, 2);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 2);
        sawLow |= r == -2;
        sawHigh |= r == 1;
        const int wide = tf::Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        const float f = tf::Random::Range(3.0f, -1.0f);  // swapped ends
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // Seeding again starts the same sequence over.
    EXPECT_NE(tf::Random::State(), seeded);
    tf::Random::Seed(3);
    EXPECT_EQ(tf::Random::State(), seeded);
}
