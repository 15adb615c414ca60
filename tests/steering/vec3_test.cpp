/*
 * Tests the vector helpers: normalising, where the zero vector stays zero; cross products assigned
 * back over one of their own inputs; the part of a vector perpendicular to a unit axis; and
 * truncating a length to a maximum.
 */
#include "steering/vec3.h"

#include <gtest/gtest.h>

namespace {

TEST(Vec3Helpers, Normalized)
{
    EXPECT_EQ(Vec3Normalized({0, 0, 0}), (Vec3{0, 0, 0}));
    const Vec3 n = Vec3Normalized({3, 0, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
}

TEST(Vec3Helpers, CrossMayReplaceAnInput)
{
    Vec3 a{1, 0, 0};
    a = Vec3Cross(a, {0, 1, 0});
    EXPECT_EQ(a, (Vec3{0, 0, 1}));
    Vec3 b{0, 1, 0};
    b = Vec3Cross({0, 0, 1}, b);
    EXPECT_EQ(b, (Vec3{-1, 0, 0}));
    // Checks the operand order: y × z gives +x.
    EXPECT_EQ(Vec3Cross({0, 1, 0}, {0, 0, 1}), (Vec3{1, 0, 0}));
}

TEST(Vec3Helpers, PerpendicularPart)
{
    EXPECT_EQ(Vec3PerpendicularPart({2, 3, 4}, {0, 0, 1}), (Vec3{2, 3, 0}));
    // A vector lying along the axis, even reversed, has no perpendicular part.
    EXPECT_EQ(Vec3PerpendicularPart({0, 0, -5}, {0, 0, 1}), (Vec3{0, 0, 0}));
}

TEST(Vec3Helpers, TruncateLength)
{
    struct Case {
        Vec3 v;
        float max;
        Vec3 expected;
    };
    const Case cases[] = {
        {{3, 0, 4}, 5.0f, {3, 0, 4}},     // exactly max long: unchanged
        {{3, 0, 4}, 10.0f, {3, 0, 4}},    // shorter: unchanged
        {{3, 0, 4}, 2.5f, {1.5f, 0, 2}},  // longer: scaled down to max
        {{3, 0, 4}, 0.0f, {0, 0, 0}},
        {{0, 0, 0}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 r = Vec3TruncateLength(c.v, c.max);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.z, c.expected.z);
    }
}

}  // namespace
