/*
 * Checks the tentacle chain and its constraint helpers without a device: the point vertices that
 * split a strand into nine curve segments, what construction sets up, the distance and bend
 * constraints on their own, one hand-worked update, and what an eight-joint strand keeps over many
 * updates. Tests that use the shared generator reseed it, then reseed again with the same value to
 * replay the draws they expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "scene/tentacle.h"
#include "scene/tentacle_constraints.h"
#include "steering/random.h"
#include "vector_checks.h"

namespace {

using scene_test::ExpectNear;
using scene_test::Length;

// Degrees times this give radians; radians divided by it give degrees.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Double precision and the clamp keep rounding on nearly parallel vectors from pushing acos out of
// its domain.
float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const double dot = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    return static_cast<float>(std::acos(std::clamp(dot / (Length(a) * Length(b)), -1.0, 1.0)));
}

// (1/6) (u^3, u^2, u, 1) x M, first three components.
D3DXVECTOR3 CurvePoint(const D3DXMATRIX& m, float u) {
    const float p[4] = {u * u * u, u * u, u, 1.0f};
    float out[3] = {};
    // out[c] sums p[r] m[r][c]. At u = 0 only row 3 counts; at u = 1 all four rows are summed.
    // Either way the sum is then divided by 6.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) out[c] += p[r] * m.m[r][c];
    return D3DXVECTOR3(out[0] / 6, out[1] / 6, out[2] / 6);
}

// Every point but the last selects exactly one of nine segments with a weight of 1, has u in [0,
// 1) and has s = i / 255.
TEST(TentaclePointVertices, NinePointSegmentsOverTheStrand) {
    Tentacle strand(256, 8, 1, 2, 170, 0.1f);
    const auto vertices = strand.PointVertices();
    ASSERT_EQ(vertices.size(), 256u);
    std::array<int, 9> perSegment{};
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const TentaclePointVertex& v = vertices[i];
        int ones = 0;
        for (int k = 0; k < 9; ++k) {
            if (v.weights[k] == 1.0f) {
                ++perSegment[k];
                ++ones;
            } else {
                EXPECT_EQ(v.weights[k], 0.0f);
            }
        }
        EXPECT_EQ(ones, 1) << "point " << i;
        EXPECT_GE(v.u, 0.0f);
        EXPECT_LT(v.u, 1.0f);
        EXPECT_NEAR(v.s, i / 255.0f, 1e-6f);
    }
    EXPECT_EQ(perSegment, (std::array<int, 9>{29, 28, 28, 29, 28, 28, 29, 28, 28}));
    const TentaclePointVertex& last = vertices.back();
    for (float w : last.weights) EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(last.s, 1.0f);
}

// A five-joint chain has no point vertices. Like the eight-joint chain with its nine, it still has
// one spline matrix more than it has joints.
TEST(TentaclePointVertices, OnlyAnEightJointChainHasThem) {
    EXPECT_EQ(Tentacle(512, 8, 5, 8, 170, 0.4f).PointVertices().size(), 512u);
    Tentacle other(256, 5, 1, 2, 170, 0.1f);
    EXPECT_TRUE(other.PointVertices().empty());
    EXPECT_EQ(other.SplineMatrices().size(), 6u);
}

TEST(Tentacle, ConstructionDrawsOneLengthPerJointAndHangsStraightDown) {
    steering::srand(42);
    Tentacle strand(256, 8, 5, 8, 170, 0.4f);
    steering::srand(42);
    EXPECT_EQ(strand.Intensity(), 0.4f);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strand.Lengths()[i], 5.0f + steering::rand() * steering::kRandFraction * 3.0f);
        EXPECT_NEAR(strand.BendLimits()[i].angle, (170.0f - 7.5f * i) * kDegree, 1e-6f);
        ExpectNear(strand.Joints()[i], {0, -0.2f * i - 0.5f, 0}, 1e-6f);
        ExpectNear(strand.JointCopy()[i], strand.Joints()[i], 0);
        ExpectNear(strand.Offsets()[i], {0, 0, 0}, 0);
    }
    // The generator moved on by exactly eight draws.
    const int next = steering::rand();
    steering::srand(42);
    for (int i = 0; i < 8; ++i) steering::rand();
    EXPECT_EQ(steering::rand(), next);
}

TEST(KeepDistance, PlacesThePointAtTheLengthFromTheAnchor) {
    struct Case {
        const char* name;
        D3DXVECTOR3 anchor, target, fallback;
        float length;
        D3DXVECTOR3 expected;
    };
    // In the first case the target minus the anchor is (0, 4, 3), of length 5, which stretched to
    // 10 is (0, 8, 6), giving (1, 9, 7). With the target on the anchor, the fallback acts as a
    // direction to move against: (0, 0, 3) gives -1.5 along z. A zero fallback gives +y.
    const Case cases[] = {
        {"towards the target", {1, 1, 1}, {1, 5, 4}, {9, 9, 9}, 10, {1, 9, 7}},
        {"target on the anchor: away from the fallback", {2, 0, 0}, {2, 0, 0}, {0, 0, 3}, 1.5f, {2, 0, -1.5f}},
        {"target on the anchor, zero fallback: straight up", {2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1.5f, {2, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(KeepDistance(c.anchor, c.target, c.length, c.fallback), c.expected, 1e-5f);
    }
}

TEST(LimitBendAngle, TurnsAwayFromTheBackDirectionUpToTheLimit) {
    const D3DXVECTOR3 joint(1, 2, 3);
    const D3DXVECTOR3 back(0, 1, 0);
    struct Case {
        const char* name;
        float angleDegrees;  // of the segment against the back direction
        float limitDegrees;
        float expectedDegrees;
    };
    // Under the limit the segment turns to the limit. At or past the limit it stays as it is.
    // Lying along the back direction, it has no plane to turn in and also stays.
    const Case cases[] = {
        {"100 against 170 turns by 70", 100, 170, 170},
        {"at the limit", 170, 170, 170},
        {"beyond the limit", 175, 170, 175},
        {"straight", 180, 170, 180},
        {"folded onto the back direction cannot turn", 0, 170, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float a = c.angleDegrees * kDegree;
        const D3DXVECTOR3 segment(2 * std::sin(a), 2 * std::cos(a), 0);
        const D3DXVECTOR3 next = LimitBendAngle(joint, joint + segment, back, c.limitDegrees * kDegree);
        const D3DXVECTOR3 turned = next - joint;
        EXPECT_NEAR(AngleBetween(turned, back) / kDegree, c.expectedDegrees, 2e-3f);
        EXPECT_NEAR(Length(turned), 2.0f, 1e-5f);
        EXPECT_NEAR(turned.z, 0.0f, 1e-6f);  // stays in the plane of segment and back direction
        if (c.angleDegrees > 0 && c.angleDegrees < 180) {
            EXPECT_GT(turned.x, 0.0f);  // turned away from, not past, the back direction
        }
    }
}

// Perpendicular vectors whose float ratio |a x b| / (|a| |b|) rounds above 1, where asin has no value.
TEST(LimitBendAngle, RatioRoundingAboveOneStillBends) {
    // The segment lies in the xy plane and the back direction along z, so they are 90 degrees
    // apart. That is well under the limit, so the segment must still turn all the way to 170.
    const D3DXVECTOR3 segment(0x1.4c343cp+1f, -0x1.7fe984p+1f, 0);
    const D3DXVECTOR3 back(0, 0, -0x1.1d99b6p+1f);
    const D3DXVECTOR3 next = LimitBendAngle({0, 0, 0}, segment, back, 170 * kDegree);
    ASSERT_TRUE(std::isfinite(next.x) && std::isfinite(next.y) && std::isfinite(next.z));
    EXPECT_NEAR(AngleBetween(next, back) / kDegree, 170.0f, 2e-3f);
}

// A three-joint chain, unit segments, no bend limits; values worked by hand. The relaxation runs
// from the tip to the root, each step reading the offset the step before it changed.
TEST(Tentacle, UpdateRelaxesFromTheTipAndConstrainsFromTheRoot) {
    // Two points and three joints of length 1, with a limit of 0 and intensity 1. Only joints 1
    // and 2 get offsets.
    Tentacle chain(2, 3, 1, 1, 0, 1);
    chain.Offsets()[1] = {1, 0, 0};
    chain.Offsets()[2] = {0, 0, 1};
    chain.Update({0, 0, 0}, {0, 1, 0});
    ExpectNear(chain.Offsets()[1], {1.3798021f, 0.0814591f, -0.6765036f}, 1e-5f);
    ExpectNear(chain.Offsets()[2], {0.0f, 0.0019419f, 1.4902903f}, 1e-5f);
    ExpectNear(chain.Joints()[0], {0, 0, 0}, 0);
    // Both segments keep length 1. The squares 0.833² + 0.373² + 0.408² come to 1 within the
    // tolerance, and so do those of joint 2 minus joint 1, (-0.390, -0.245, 0.888).
    ExpectNear(chain.Joints()[1], {0.8329454f, -0.3733947f, -0.4083851f}, 1e-5f);
    ExpectNear(chain.Joints()[2], {0.4434820f, -0.6187135f, 0.4793857f}, 1e-5f);
    for (int i = 0; i < 3; ++i) ExpectNear(chain.JointCopy()[i], chain.Joints()[i], 0);
}

class StrandUpdate : public ::testing::Test {
protected:
    const D3DXVECTOR3 kRoot{4, -3, 2};
    const D3DXVECTOR3 kBack{0.3f, 1, -0.2f};

    // Offset j becomes j (dx, 0, dz): zero at the root and seven steps at the tip. One update
    // follows.
    void Push(float dx, float dz) {
        for (size_t j = 0; j < strand.Offsets().size(); ++j) strand.Offsets()[j] = {dx * j, 0, dz * j};
        strand.Update(kRoot, kBack);
    }

    // Each segment keeps its drawn length. Its angle against the back direction must reach its
    // limit, where the back direction is kBack for the first segment and the reversed previous
    // segment after that. A limit of 170 degrees allows at most 10 degrees of bend from straight.
    void ExpectWithinLimits() {
        const auto joints = strand.Joints();
        for (int i = 0; i + 1 < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(Length(joints[i + 1] - joints[i]), strand.Lengths()[i], 1e-4f);
            const D3DXVECTOR3 back = i == 0 ? kBack : joints[i - 1] - joints[i];
            EXPECT_GE(AngleBetween(joints[i + 1] - joints[i], back), strand.BendLimits()[i].angle - 1e-3f);
        }
    }

    Tentacle strand{256, 8, 1, 2, 170, 0.1f};
};

TEST_F(StrandUpdate, ForcesBendTheChainOnlyWithinItsLimits) {
    for (int frame = 0; frame < 20; ++frame) {
        Push(0.3f, -0.2f);
        ExpectWithinLimits();
    }
    EXPECT_EQ(strand.Joints()[0], kRoot);
}

TEST_F(StrandUpdate, AChainAtRestStaysAtRest) {
    Push(0.5f, 0.1f);
    const std::vector<D3DXVECTOR3> settled(strand.Joints().begin(), strand.Joints().end());
    for (int frame = 0; frame < 50; ++frame) Push(0, 0);
    for (int i = 0; i < 8; ++i) ExpectNear(strand.Joints()[i], settled[i], 1e-4f);
}

TEST_F(StrandUpdate, TheCurveRunsFromRootToTipThroughItsSegments) {
    Push(0.4f, 0.3f);
    const auto points = strand.ControlPoints();
    const auto joints = strand.JointCopy();
    // The root fills slots 0 to 2, joints 0 to 7 fill slots 2 to 9, and the tip fills slots 9 to
    // 11. Repeating an end three times makes a cubic B-spline segment pass through it, as the
    // checks on m[0] and m[8] show.
    ASSERT_EQ(points.size(), 12u);
    for (int i = 0; i < 3; ++i) {
        ExpectNear(points[i], joints[0], 0);
        ExpectNear(points[9 + i], joints[7], 0);
    }
    for (int i = 0; i < 8; ++i) ExpectNear(points[2 + i], joints[i], 0);

    const auto m = strand.SplineMatrices();
    ASSERT_EQ(m.size(), 9u);
    ExpectNear(CurvePoint(m[0], 0), joints[0], 1e-5f);
    ExpectNear(CurvePoint(m[8], 1), joints[7], 1e-5f);
    for (int k = 0; k + 1 < 9; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(CurvePoint(m[k], 1), CurvePoint(m[k + 1], 0), 1e-5f);
    }
}

// A strand drawn before its first update shows its initial joints rather than garbage.
TEST(Tentacle, SegmentMatricesDescribeTheInitialChainBeforeAnyUpdate) {
    // The curve's ends are the constructed joints 0 and 7, so the matrices hold the initial chain
    // before any Update.
    Tentacle strand(256, 8, 1, 2, 170, 0.1f);
    const auto m = strand.SplineMatrices();
    ExpectNear(CurvePoint(m[0], 0), {0, -0.5f, 0}, 1e-6f);
    ExpectNear(CurvePoint(m[8], 1), {0, -1.9f, 0}, 1e-6f);
}

}  // namespace
