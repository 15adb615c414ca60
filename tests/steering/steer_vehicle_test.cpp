/*
 * Tests the base vehicle's motion step and its steering helpers. ApplyForce is followed as it
 * limits and smooths a raw force into acceleration, speed, position and a new heading. The tests
 * also cover the rule that turns forces at low speed, realigning the frame with and without
 * banking, the bounded wander state, seek, and the neighbour test. The cone clamp and the vector
 * blend are checked separately. Most cases are tables of worked numbers, each named in its failure
 * message.
 */
#include "steering/steer_vehicle.h"

#include <cmath>

#include <gtest/gtest.h>

#include "expect_vec3.h"
#include "steering/random.h"

namespace {

TEST(SteerVehicle, StartState)
{
    const SteerVehicle v;
    EXPECT_EQ(v.GetSide(), (Vec3{1, 0, 0}));
    EXPECT_EQ(v.GetUp(), (Vec3{0, 1, 0}));
    EXPECT_EQ(v.GetForward(), (Vec3{0, 0, 1}));
    EXPECT_EQ(v.GetPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(v.GetMass(), 1.0f);
    EXPECT_EQ(v.GetRadius(), 0.5f);
    EXPECT_EQ(v.GetSpeed(), 0.0f);
    EXPECT_EQ(v.GetMaxForce(), 0.1f);
    EXPECT_EQ(v.GetMaxSpeed(), 1.0f);
    EXPECT_EQ(v.smoothedAcceleration, (Vec3{0, 0, 0}));
    EXPECT_EQ(v.wanderSide, 0.0f);
    EXPECT_EQ(v.wanderUp, 0.0f);
}

TEST(SteerVehicle, WorkedStep)
{
    SteerVehicle v;
    // Traced: the force is truncated to the maximum of 0.1 and divided by mass 1. At dt 0.1 the
    // rate is 0.4, so the smoothed acceleration is 0.04. Speed is 0.04 × 0.1 = 0.004, and the move
    // is 0.004 × 0.1 = 0.0004 along +z.
    v.ApplyForce({0, 0, 1}, 0.1f);
    EXPECT_TRUE(Vec3Near(v.smoothedAcceleration, {0, 0, 0.04f}, 1e-7f));
    EXPECT_NEAR(v.GetSpeed(), 0.004f, 1e-8f);
    EXPECT_TRUE(Vec3Near(v.GetPosition(), {0, 0, 0.0004f}, 1e-9f));
    EXPECT_TRUE(Vec3Near(v.GetForward(), {0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Vec3Near(v.GetSide(), {1, 0, 0}, 1e-6f));
}

TEST(SteerVehicle, LowSpeedTurningRule)
{
    struct Case {
        const char* what;
        float speed;
        float maxSpeed;
        Vec3 force;
        Vec3 expected;
    };
    // The rule acts below a fifth of the maximum speed, 0.2 of 1 here. At rest the force is swung
    // fully onto forward, and from 0.2 up it passes unchanged. At half the limit, a sideways unit
    // force still comes out as (0.0019, 0, 1).
    const Case cases[] = {
        {"at rest a backward push becomes a forward one", 0.0f, 1.0f, {0, 0, -1}, {0, 0, 1}},
        {"at rest a sideways force is turned onto forward", 0.0f, 1.0f, {3, 4, 0}, {0, 0, 5}},
        {"zero force is never turned", 0.0f, 1.0f, {0, 0, 0}, {0, 0, 0}},
        {"above the limit the force passes", 0.25f, 1.0f, {0, 0, -1}, {0, 0, -1}},
        {"at the limit the cone is open", 0.2f, 1.0f, {0, 0, -1}, {0, 0, -1}},
        {"half the limit is still all but closed", 0.1f, 1.0f, {1, 0, 0}, {0.0019f, 0, 1}},
        {"a zero speed limit leaves the force alone", 0.0f, 0.0f, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SteerVehicle v;
        v.SetMaxSpeed(c.maxSpeed);
        v.SetSpeed(c.speed);
        const Vec3 r = v.AdjustRawForce(c.force, 0.1f);
        EXPECT_TRUE(Vec3Near(r, c.expected, 1e-3f)) << c.what;
        // The rule only turns the force: its length is kept in every case.
        EXPECT_NEAR(Vec3Length(r), Vec3Length(c.force), 1e-5f) << c.what;
    }
}

TEST(SteerVehicle, SmoothingRateOfOneStep)
{
    // A force along forward at rest passes the turning rule; with a high force limit the smoothed
    // acceleration after one step is the rate times the force.
    struct Case {
        float dt;
        float rate;
    };
    // The rates fit nine times dt held between 0.15 and 0.4, and zero for dt ≤ 0. So 0.03 gives
    // 0.27, 0.01 is raised to 0.15, and 0.1 and 2.0 are capped at 0.4.
    const Case cases[] = {{0.01f, 0.15f}, {0.03f, 0.27f}, {0.1f, 0.4f}, {2.0f, 0.4f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        SteerVehicle v;
        v.SetMaxForce(10.0f);
        v.ApplyForce({0, 0, 1}, c.dt);
        EXPECT_NEAR(v.smoothedAcceleration.z, c.rate, 1e-6f) << "dt " << c.dt;
    }
}

TEST(SteerVehicle, StepLimitsForceThenDividesByMassAndLimitsSpeed)
{
    SteerVehicle v;
    v.SetMass(2.0f);
    v.SetMaxForce(0.5f);
    v.SetMaxSpeed(3.0f);
    v.SetSpeed(1.0f);
    v.ApplyForce({0, 0, 100}, 0.1f);
    // 100 is truncated to 0.5, divided by mass 2 to 0.25, then smoothed at rate 0.4 to 0.1.
    EXPECT_NEAR(v.smoothedAcceleration.z, 0.4f * 0.5f / 2.0f, 1e-6f);

    v.SetMaxForce(1000.0f);
    for (int i = 0; i < 200; ++i) {
        // A large force with a sideways part keeps pushing; speed may never pass 3 beyond
        // rounding, and it settles there.
        v.ApplyForce({30, 0, 100}, 0.1f);
        ASSERT_LE(v.GetSpeed(), 3.0f * (1 + 1e-6f));
    }
    EXPECT_NEAR(v.GetSpeed(), 3.0f, 1e-5f);
}

TEST(SteerVehicle, ZeroDtKeepsAccelerationAndPositionButLimitsSpeedAndRealigns)
{
    SteerVehicle v;
    v.SetPosition({1, 2, 3});
    v.SetSpeed(2.0f);  // above the maximum of 1
    v.SetForward({0, 0, 2});  // unnormalised, as a frame may hold between steps
    v.smoothedAcceleration = {0.5f, 0, 0};
    // With dt 0 the smoothing rate and the move are zero. Yet speed is still clamped to the
    // maximum, and the frame is rebuilt from a normalised forward.
    v.ApplyForce({0, 0, 1}, 0.0f);
    EXPECT_EQ(v.smoothedAcceleration, (Vec3{0.5f, 0, 0}));
    EXPECT_EQ(v.GetPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(v.GetSpeed(), 1.0f);
    EXPECT_TRUE(Vec3Near(v.GetForward(), {0, 0, 1}));
    EXPECT_TRUE(Vec3Near(v.GetUp(), {0, 1, 0}));
}

TEST(SteerVehicle, OwnRegenerateFrameAtRestLeavesTheFrame)
{
    SteerVehicle v;
    // At speed 0 the given velocity does not realign the frame.
    v.RegenerateFrame({1, 0, 0}, 0.1f);
    EXPECT_EQ(v.GetForward(), (Vec3{0, 0, 1}));
    EXPECT_EQ(v.GetSide(), (Vec3{1, 0, 0}));
}

TEST(SteerVehicle, BankedRealignmentLeansUpTowardTheAcceleration)
{
    SteerVehicle v;
    v.smoothedAcceleration = {20, 0, 0};  // target up (1, 0.2, 0)
    v.RegenerateFrameBanked({0, 0, 1}, 0.1f);  // at rest: only up changes
    // Traced: the old up (0, 1, 0) moves 30% toward the target (1, 0.2, 0), giving (0.3, 0.76, 0)
    // before normalising.
    EXPECT_TRUE(Vec3Near(v.GetUp(), Vec3Normalized({0.3f, 0.76f, 0})));
    EXPECT_EQ(v.GetForward(), (Vec3{0, 0, 1}));
    EXPECT_EQ(v.GetSide(), (Vec3{1, 0, 0}));

    SteerVehicle moving;
    moving.SetSpeed(2.0f);
    moving.smoothedAcceleration = {20, 0, 0};
    // Moving along +z, forward is normalised and side is rebuilt as a unit vector perpendicular to
    // the leaned up.
    moving.RegenerateFrameBanked({0, 0, 2}, 0.1f);
    EXPECT_TRUE(Vec3Near(moving.GetForward(), {0, 0, 1}));
    EXPECT_TRUE(Vec3Near(moving.GetUp(), Vec3Normalized({0.3f, 0.76f, 0})));
    EXPECT_NEAR(Vec3Dot(moving.GetSide(), moving.GetUp()), 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3Length(moving.GetSide()), 1.0f, 1e-6f);
}

TEST(SteerVehicle, WanderDrawsTwiceAndStaysWithinBounds)
{
    // From state 1 the draws are 41 and 18467: the side state overshoots to -1, up moves up.
    steering::srand(1);
    SteerVehicle v;
    const Vec3 w = v.SteerWander(0.1f);
    EXPECT_EQ(v.wanderSide, -1.0f);
    // Each state moves by the signed draw times 1.2 at this dt and is clamped to [-1, 1]. Draw 41
    // gives about -1.2, clamped to -1, while draw 18467 gives a small step that stays.
    const float expectedUp = (2.0f * 18467 * steering::kRandFraction - 1.0f) * 1.2f;
    EXPECT_FLOAT_EQ(v.wanderUp, expectedUp);
    // The wander vector is side × wanderSide + up × wanderUp, which in the default frame is
    // (wanderSide, wanderUp, 0).
    EXPECT_TRUE(Vec3Near(w, {-1, expectedUp, 0}));

    v.SteerWander(0.0f);
    EXPECT_EQ(steering::rand(), 19169) << "dt 0 still draws two numbers (6334, 26500)";

    // Zero, huge and negative dt must all keep both states inside [-1, 1].
    for (float dt : {0.0f, 0.5f, 100.0f, -100.0f}) {
        for (int i = 0; i < 100; ++i) {
            v.SteerWander(dt);
            ASSERT_GE(v.wanderSide, -1.0f);
            ASSERT_LE(v.wanderSide, 1.0f);
            ASSERT_GE(v.wanderUp, -1.0f);
            ASSERT_LE(v.wanderUp, 1.0f);
        }
    }
}

TEST(SteerVehicle, Seek)
{
    SteerVehicle v;
    v.SetPosition({1, 1, 1});
    v.SetSpeed(0.5f);
    // The result is the desired velocity minus the current one. At the target the desired velocity
    // is zero, leaving minus (0, 0, 0.5); toward (1, 11, 1) it is (0, 1, 0) - (0, 0, 0.5).
    EXPECT_EQ(v.SteerSeek({1, 1, 1}), (Vec3{0, 0, -0.5f}));
    EXPECT_TRUE(Vec3Near(v.SteerSeek({1, 11, 1}), {0, 1, -0.5f}));  // desired truncated to speed 1
}

TEST(SteerVehicle, NeighbourTestAtTheBoundaries)
{
    // The vehicle sits at the origin facing +z.
    struct Case {
        const char* what;
        Vec3 other;
        float minDistance;
        float maxDistance;
        float cosine;
        bool expected;
    };
    // The table gives the rule: strictly closer than the minimum always counts; farther than the
    // maximum never does. Anything in between counts only if the unit offset's dot with forward is
    // strictly above the cosine.
    const Case cases[] = {
        {"closer than the minimum, behind", {0, 0, -1}, 1.5f, 2.0f, 0.9f, true},
        {"exactly the maximum, in the cone", {0, 0, 2}, 1.5f, 2.0f, 0.5f, true},
        {"exactly the maximum, outside the cone", {2, 0, 0}, 1.5f, 2.0f, 0.5f, false},
        {"dot equal to the cosine", {2, 0, 0}, 1.5f, 2.0f, 0.0f, false},
        {"dot just above the cosine", {2, 0, 0}, 1.5f, 2.0f, -0.01f, true},
        {"beyond the maximum", {0, 0, 2.001f}, 1.5f, 2.0f, -1.0f, false},
        {"exactly the minimum goes to the cone test", {0, 0, -1.5f}, 1.5f, 2.0f, 0.0f, false},
        {"maximum below minimum: only the minimum counts", {0, 0, 1.2f}, 1.5f, 1.0f, -1.0f, true},
        {"maximum below minimum, beyond the minimum", {0, 0, 1.6f}, 1.5f, 1.0f, -1.0f, false},
    };
    SteerVehicle v;
    for (const Case& c : cases) {
        SteerVehicle other;
        other.SetPosition(c.other);
        EXPECT_EQ(v.IsNeighbour(other, c.minDistance, c.maxDistance, c.cosine), c.expected) << c.what;
    }
    EXPECT_FALSE(v.IsNeighbour(v, 1.5f, 30.0f, -1.0f)) << "never its own neighbour, even at distance 0";
}

TEST(ClampToCone, Limits)
{
    struct Case {
        const char* what;
        Vec3 v;
        float cosine;
        Vec3 expected;
    };
    // Vectors within the cone pass unchanged; others are swung onto the cone's surface with their
    // length kept. For example, (0, 1, -1) at cosine 0 becomes (0, √2, 0).
    const Case cases[] = {
        {"cosine 1 swings onto the basis", {3, 4, 0}, 1.0f, {0, 0, 5}},
        {"cosine 1 keeps a vector along the basis", {0, 0, 3}, 1.0f, {0, 0, 3}},
        {"cosine -1 leaves any vector", {0, 1, -3}, -1.0f, {0, 1, -3}},
        {"opposite the basis gives basis x cosine x length", {0, 0, -2}, 0.5f, {0, 0, 1}},
        {"swung onto the cone surface", {0, 1, -1}, 0.0f, {0, std::sqrt(2.0f), 0}},
        {"inside the cone untouched", {0, 1, 2}, 0.5f, {0, 1, 2}},
        {"zero untouched", {0, 0, 0}, 1.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Vec3Near(ClampToCone(c.v, c.cosine, {0, 0, 1}), c.expected)) << c.what;
    }
}

TEST(BlendVec3, ClampsTheRate)
{
    const Vec3 target{2, 4, -2};
    Vec3 a{0, 0, 0};
    // The blend moves a by rate × (target - a), with the rate clamped to [0, 1]. So 3 reaches the
    // target, and -1 leaves the value unchanged.
    BlendVec3(0.25f, target, a);
    EXPECT_EQ(a, (Vec3{0.5f, 1, -0.5f}));
    Vec3 b{0, 0, 0};
    BlendVec3(3.0f, target, b);
    EXPECT_EQ(b, target);
    Vec3 c{1, 1, 1};
    BlendVec3(-1.0f, target, c);
    EXPECT_EQ(c, (Vec3{1, 1, 1}));
}

}  // namespace
