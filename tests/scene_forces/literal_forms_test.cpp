// The scene evaluates some of its maths in faster forms than the literal ones (batched fall-offs
// with a polynomial exponential, the vortex axis taken as z, bends built from the limit's cosine and
// sine, the spline basis folded into the products). These tests hold each against the literal form:
// where the literal form is itself inexact in float (the nearest point on the axis loses digits far
// along it; asin loses them near a right angle) both are measured against the exact value in double,
// and the faster form must stay within the literal one's error plus float rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "scene/bspline_basis.h"
#include "scene/force_exp.h"
#include "scene/radial_force.h"
#include "scene/tentacle_constraints.h"
#include "scene/vortex_force.h"
#include "vector_checks.h"

namespace {

using scene_test::Length;

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 LiteralRadial(const D3DXVECTOR3& p, const D3DXVECTOR3& centre, float strength) {
    const D3DXVECTOR3 d = p - centre;
    const float r = D3DXVec3Length(&d);
    return Normalized(d) * static_cast<float>(static_cast<double>(r * strength) / std::exp(0.025 * r));
}

D3DXVECTOR3 LiteralVortex(const D3DXVECTOR3& p, const D3DXVECTOR3& axisPoint, float strength) {
    const D3DXVECTOR3 direction(0, 0, 1);
    const D3DXVECTOR3 end = direction + axisPoint;
    const D3DXVECTOR3 fromStart = p - axisPoint;
    const float t = D3DXVec3Dot(&fromStart, &direction) / D3DXVec3Dot(&direction, &direction);
    const D3DXVECTOR3 q = p - (axisPoint * (1.0f - t) + end * t);
    const float dist = D3DXVec3Length(&q);
    D3DXVECTOR3 tangent;
    D3DXVec3Cross(&tangent, &direction, &q);
    return Normalized(tangent) * static_cast<float>(static_cast<double>(strength * dist * dist) / std::exp(0.2 * dist));
}

D3DXVECTOR3 LiteralLimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                                  float limit) {
    const D3DXVECTOR3 a = next - joint;
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &back);
    const float lengths = D3DXVec3Length(&a) * D3DXVec3Length(&back);
    const float ratio = lengths != 0 ? std::min(D3DXVec3Length(&c) / lengths, 1.0f) : 0.0f;
    float theta = std::asin(ratio);
    if (D3DXVec3Dot(&a, &back) < 0) theta = std::numbers::pi_v<float> - theta;
    const float turn = theta < limit ? limit - theta : 0.0f;
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    if (D3DXVec3Length(&c) != 0) D3DXMatrixRotationAxis(&rotation, &c, -turn);
    D3DXVECTOR4 turned;
    D3DXVec3Transform(&turned, &a, &rotation);
    return joint + D3DXVECTOR3(turned.x, turned.y, turned.z);
}

struct Exact {
    double x, y, z;
};

double Distance(const D3DXVECTOR3& v, const Exact& e) { return std::hypot(v.x - e.x, v.y - e.y, v.z - e.z); }
double Length(const Exact& e) { return std::hypot(e.x, e.y, e.z); }

// A few float roundings of a force e^(-exponent) x ...: the rounding of the distance grows with
// the exponent.
double RoundingSlack(double magnitude, double exponent) { return magnitude * 2.5e-7 * (4 + exponent) + 1e-30; }

Exact ExactRadial(const D3DXVECTOR3& p, const D3DXVECTOR3& centre, float strength) {
    const double dx = p.x - static_cast<double>(centre.x), dy = p.y - static_cast<double>(centre.y),
                 dz = p.z - static_cast<double>(centre.z);
    const double r = std::hypot(dx, dy, dz);
    const double f = r > 0 ? strength * std::exp(-0.025 * r) : 0.0;  // r e^(-0.025 r) / r
    return {dx * f, dy * f, dz * f};
}

Exact ExactVortex(const D3DXVECTOR3& p, const D3DXVECTOR3& axisPoint, float strength) {
    const double dx = p.x - static_cast<double>(axisPoint.x), dy = p.y - static_cast<double>(axisPoint.y);
    const double dist = std::hypot(dx, dy);
    const double f = dist > 0 ? strength * dist * std::exp(-0.2 * dist) : 0.0;  // dist^2 e^(-0.2 dist) / dist
    return {-dy * f, dx * f, 0.0};
}

// The segment turned in its plane with the back direction until their angle is the limit.
Exact ExactBend(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back, float limit) {
    const double a[3] = {static_cast<double>(next.x) - joint.x, static_cast<double>(next.y) - joint.y,
                         static_cast<double>(next.z) - joint.z};
    const double b[3] = {back.x, back.y, back.z};
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double la = std::hypot(a[0], a[1], a[2]), lb = std::hypot(b[0], b[1], b[2]), lc = std::hypot(c[0], c[1], c[2]);
    const double theta = std::atan2(lc, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    if (lc == 0 || !(theta < limit)) return {joint.x + a[0], joint.y + a[1], joint.z + a[2]};
    const double side[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = la * (b[i] / lb * std::cos(limit) + side[i] / (lb * lc) * std::sin(limit));
    return {joint.x + out[0], joint.y + out[1], joint.z + out[2]};
}

TEST(LiteralForms, ExponentialMatchesTheLibraryToDoublePrecision) {
    for (double x = -708.0; x <= 0.0; x += 0.0173) ASSERT_NEAR(ExpOfNonPositive(x) / std::exp(x), 1.0, 1e-15) << x;
    EXPECT_EQ(ExpOfNonPositive(0.0), 1.0);
    EXPECT_LE(ExpOfNonPositive(-5000.0), 1e-307);  // as a float factor: 0
    EXPECT_EQ(static_cast<float>(1e6 * ExpOfNonPositive(-5000.0)), 0.0f);
}

TEST(LiteralForms, FieldsMatchTheirLiteralFormulasWithinFloatRounding) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
    std::uniform_real_distribution<float> nearby(-12.0f, 12.0f);
    const D3DXVECTOR3 centres[] = {{0, 0, 0}, {20, 15, -25}, {-17.5f, -61.25f, 3}};
    for (const D3DXVECTOR3& centre : centres) {
        for (float strength : {1.0f, 0.1f, -0.1375f}) {
            RadialForce radial;
            radial.SetCentre(centre);
            radial.SetStrength(strength);
            VortexForce vortex;
            vortex.SetAxisPoint(centre);
            vortex.SetStrength(strength);
            for (int i = 0; i < 2000; ++i) {
                // Half of the points within 12 units of the centre, around the peaks of both fields.
                const D3DXVECTOR3 p = i % 2 ? D3DXVECTOR3(coordinate(generator), coordinate(generator), coordinate(generator))
                                            : centre + D3DXVECTOR3(nearby(generator), nearby(generator), nearby(generator));
                const Exact radialExact = ExactRadial(p, centre, strength);
                const Exact vortexExact = ExactVortex(p, centre, strength);
                const D3DXVECTOR3 d = p - centre;
                ASSERT_LE(Distance(radial.ForceAt(p), radialExact),
                          Distance(LiteralRadial(p, centre, strength), radialExact) +
                              RoundingSlack(Length(radialExact), 0.025f * Length(d)));
                ASSERT_LE(Distance(vortex.ForceAt(p), vortexExact),
                          Distance(LiteralVortex(p, centre, strength), vortexExact) +
                              RoundingSlack(Length(vortexExact), 0.2f * std::hypot(d.x, d.y)));
            }
        }
    }
}

TEST(LiteralForms, BendMatchesTheRotationWithinFloatRounding) {
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> component(-2.0f, 2.0f);
    std::uniform_real_distribution<float> limit(0.01f, 3.1f);
    int bent = 0;
    for (int i = 0; i < 20000; ++i) {
        const D3DXVECTOR3 joint(component(generator), component(generator), component(generator));
        const D3DXVECTOR3 next(component(generator), component(generator), component(generator));
        const D3DXVECTOR3 back(component(generator), component(generator), component(generator));
        const float lambda = limit(generator);
        const Exact exact = ExactBend(joint, next, back, lambda);
        const D3DXVECTOR3 literal = LiteralLimitBendAngle(joint, next, back, lambda);
        const D3DXVECTOR3 actual = LimitBendAngle(joint, next, back, lambda);
        ASSERT_LE(Distance(actual, exact), Distance(literal, exact) + 2e-6 * (1 + Length(next - joint))) << i;
        bent += Length(literal - next) > 1e-3f;
    }
    EXPECT_GT(bent, 5000);  // the comparison covered the turning path, not only the straight one
}

TEST(LiteralForms, SegmentMatrixIsTheBasisTimesTheControlRows) {
    const D3DXVECTOR3 p[4] = {{0.1f, -2.3f, 7.7f}, {1.9f, 0.25f, -3.3f}, {-4.1f, 5.5f, 0.01f}, {12.5f, -0.7f, 2.2f}};
    const D3DXMATRIX basis(&BSplineBasis[0][0]);
    const D3DXMATRIX g(p[0].x, p[0].y, p[0].z, 1, p[1].x, p[1].y, p[1].z, 1, p[2].x, p[2].y, p[2].z, 1, p[3].x,
                       p[3].y, p[3].z, 1);
    D3DXMATRIX expected;
    D3DXMatrixMultiply(&expected, &basis, &g);
    D3DXMATRIX actual;
    BSplineSegmentMatrix(actual, p[0], p[1], p[2], p[3]);
    EXPECT_TRUE(actual == expected);
}

}  // namespace
