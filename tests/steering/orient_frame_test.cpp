#include "steering/orient_frame.h"

#include <gtest/gtest.h>

#include "expect_vec3.h"

namespace {

void ExpectFrame(const OrientFrame& f, const Vec3& side, const Vec3& up, const Vec3& forward, const Vec3& position)
{
    EXPECT_EQ(f.GetSide(), side);
    EXPECT_EQ(f.GetUp(), up);
    EXPECT_EQ(f.GetForward(), forward);
    EXPECT_EQ(f.GetPosition(), position);
}

TEST(OrientFrame, ResetGivesTheIdentityFrameExactly)
{
    OrientFrame f;
    ExpectFrame(f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    EXPECT_FALSE(f.IsRightHanded());

    f.SetSide({5, 5, 5});
    f.SetForward({1, 2, 3});
    f.SetPosition({7, 8, 9});
    f.Reset();
    ExpectFrame(f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
}

TEST(OrientFrame, PlainSettersStoreExactlyAndTouchNothingElse)
{
    OrientFrame f;
    // Each plain setter returns the value it stored, unnormalised.
    EXPECT_EQ(f.SetUp({0, 3, 1}), (Vec3{0, 3, 1}));
    EXPECT_EQ(f.SetForwardOnly({2, 0, 0}), (Vec3{2, 0, 0}));
    EXPECT_EQ(f.SetSide({0, 0, -4}), (Vec3{0, 0, -4}));
    EXPECT_EQ(f.SetPosition({1, 2, 3}), (Vec3{1, 2, 3}));
    ExpectFrame(f, {0, 0, -4}, {0, 3, 1}, {2, 0, 0}, {1, 2, 3});
}

TEST(OrientFrame, SideFromForwardSwapsXAndZ)
{
    const OrientFrame f;
    EXPECT_EQ(f.SideFromForward({0, 0, 1}), (Vec3{1, 0, 0}));
    EXPECT_EQ(f.SideFromForward({1, 0, 0}), (Vec3{0, 0, 1}));
    EXPECT_EQ(f.SideFromForward({1, 2, 3}), (Vec3{3, 2, 1}));
}

TEST(OrientFrame, SetForwardKeepsSideUnitAndLetsUpCarryTheLength)
{
    OrientFrame f;
    // Side is up × forward normalised, (1, 0, 0). Up is rebuilt as forward × side, which keeps
    // forward's length 2.
    f.SetForward({0, 0, 2});
    ExpectFrame(f, {1, 0, 0}, {0, 2, 0}, {0, 0, 2}, {0, 0, 0});
}

TEST(OrientFrame, SetForwardParallelToUpCollapsesSideAndUp)
{
    OrientFrame f;
    // Up × forward is zero when they are parallel, and no fallback axis is chosen, so up rebuilt
    // from the zero side is zero too.
    f.SetForward({0, 1, 0});
    ExpectFrame(f, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0});
}

TEST(OrientFrame, SetUpThenForwardNormalisesForward)
{
    OrientFrame f;
    // The result has the first argument, normalised, as forward and the second, normalised, as up;
    // side is up × forward, (1, 0, 0).
    f.SetUpThenForward({0, 0, 5}, {0, 2, 0});
    ExpectFrame(f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
}

TEST(OrientFrame, LocalAndWorldTransforms)
{
    // Facing +x from (1, 2, 3): side becomes -z, up stays +y.
    OrientFrame f;
    f.SetForward({1, 0, 0});
    f.SetPosition({1, 2, 3});
    ExpectFrame(f, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {1, 2, 3});

    // Local components are dot products with side (0, 0, -1), up and forward, so (0, 0, -2) gives
    // 2 on x.
    EXPECT_EQ(f.DirectionToLocal({0, 0, -2}), (Vec3{2, 0, 0}));
    // Side × 1 + up × 2 + forward × 3 = (0, 0, -1) + (0, 2, 0) + (3, 0, 0).
    EXPECT_EQ(f.DirectionToWorld({1, 2, 3}), (Vec3{3, 2, -1}));
    // Points also add the position: side (0, 0, -1) + (1, 2, 3) = (1, 2, 2).
    EXPECT_EQ(f.PointToWorld({1, 0, 0}), (Vec3{1, 2, 2}));
    EXPECT_EQ(f.PointToLocal({1, 2, 2}), (Vec3{1, 0, 0}));
    const Vec3 p{-4, 0.5f, 9};
    EXPECT_TRUE(Vec3Near(f.PointToWorld(f.PointToLocal(p)), p));
    EXPECT_EQ(f.SideFromForwardInWorld(f.GetForward()), f.GetSide());
}

}  // namespace
