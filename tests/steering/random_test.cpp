#include "steering/random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

float Signed(int draw) { return static_cast<float>(draw) * steering::kRandFraction * 2.0f - 1.0f; }

// In a process of its own (the threadsafe style runs the test binary again for it), where nothing
// has drawn before, whatever order the other tests run in.
TEST(RandomDeathTest, StartsFromStateOneBeforeAnySeed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int first = steering::rand();
            const int second = steering::rand();
            const int third = steering::rand();
            std::fprintf(stderr, "draws %d %d %d\n", first, second, third);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "draws 41 18467 6334");
}

TEST(Random, ReseedingRepeatsTheSequence)
{
    steering::srand(1);
    EXPECT_EQ(steering::rand(), 41);
    EXPECT_EQ(steering::rand(), 18467);
    EXPECT_EQ(steering::rand(), 6334);

    // Another seed gives other numbers; the same seed again gives the same ones.
    steering::srand(2);
    EXPECT_EQ(steering::rand(), 45);
    steering::srand(1);
    EXPECT_EQ(steering::rand(), 41);
    EXPECT_EQ(steering::rand(), 18467);
    EXPECT_EQ(steering::rand(), 6334);
}

TEST(Random, DrawsStayWithinFifteenBits)
{
    steering::srand(0xdeadbeefu);
    int lowest = 32767;
    int highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int r = steering::rand();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(Random, FractionEndsAtZeroAndOne)
{
    EXPECT_EQ(0 * steering::kRandFraction, 0.0f);
    EXPECT_NEAR(32767 * steering::kRandFraction, 1.0f, 1e-7f);
    EXPECT_LT(32767 * (1.0f / 32768.0f), 32767 * steering::kRandFraction);
}

TEST(RandomInUnitSphere, RejectsOutsideAndMapsSecondDrawToX)
{
    // From state 1 the first triple (41, 18467, 6334) lies outside the sphere and is drawn
    // again; the second (26500, 19169, 15724) lies inside and comes back as (b, a, c).
    steering::srand(1);
    const Vec3 p = RandomInUnitSphere();
    EXPECT_EQ(p.x, Signed(19169));
    EXPECT_EQ(p.y, Signed(26500));
    EXPECT_EQ(p.z, Signed(15724));
    EXPECT_EQ(steering::rand(), 11478) << "exactly six draws are consumed";
}

TEST(RandomInUnitSphere, AlwaysStrictlyInside)
{
    steering::srand(12345);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_LT(Vec3Length(RandomInUnitSphere()), 1.0f);
    }
}

}  // namespace
