#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9math.h"

namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::acos(D3DXVec3Dot(&a, &b) / (D3DXVec3Length(&a) * D3DXVec3Length(&b)));
}

float Radians(float degrees) { return degrees * D3DX_PI / 180.0f; }

TEST(D3dxMatrix, RotationAxisTurnsTowardsTheSecondVectorAndNormalisesTheAxis) {
    // A positive angle about a x b turns a towards b (row vectors).
    D3DXVECTOR3 a(1, 0, 0), b(0, 1, 0), axis;
    D3DXVec3Cross(&axis, &a, &b);
    D3DXMATRIX r;
    D3DXVec3TransformCoord(&a, &a, D3DXMatrixRotationAxis(&r, &axis, D3DX_PI / 2));
    ExpectNear(a, 0, 1, 0);

    // A segment 100 degrees from the back direction, turned by -70 degrees about the
    // (non-unit) cross product, ends up 170 degrees from it.
    D3DXVECTOR3 back(1, 0, 0), segment(std::cos(Radians(100)), std::sin(Radians(100)), 0), c;
    D3DXVec3Cross(&c, &segment, &back);
    c *= 3.0f;
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &segment, D3DXMatrixRotationAxis(&r, &c, -Radians(70)));
    EXPECT_NEAR(AngleBetween(turned, back), Radians(170), 1e-4f);
    EXPECT_NEAR(D3DXVec3Length(&turned), 1.0f, kEps);
}

TEST(D3dxMatrix, RotationXCarriesUpOntoForward) {
    D3DXMATRIX rx;
    D3DXMatrixRotationX(&rx, 1.5707964f);
    D3DXVECTOR3 up(0, 1, 0), forward(0, 0, 1), v;
    ExpectNear(*D3DXVec3TransformNormal(&v, &up, &rx), 0, 0, 1);
    ExpectNear(*D3DXVec3TransformNormal(&v, &forward, &rx), 0, -1, 0);
    // Rows: side, cos a up + sin a forward, -sin a up + cos a forward.
    EXPECT_FLOAT_EQ(rx._11, 1.0f);
    EXPECT_NEAR(rx._23, 1.0f, kEps);
    EXPECT_NEAR(rx._32, -1.0f, kEps);
    // About y, a quarter turn carries forward onto side.
    D3DXMATRIX ry;
    ExpectNear(*D3DXVec3TransformNormal(&v, &forward, D3DXMatrixRotationY(&ry, D3DX_PI / 2)), 1, 0, 0);
}

TEST(D3dxMatrix, SceneCameraMapsDepthToZeroOne) {
    D3DXVECTOR3 eye(0, 0, -300), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection, viewProjection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    const float aspect = 1280.0f / 720.0f;
    D3DXMatrixPerspectiveFovLH(&projection, 0.48332196f, aspect, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);

    D3DXVECTOR3 p(10, 20, 0), v;
    ExpectNear(*D3DXVec3TransformCoord(&v, &p, &view), 10, 20, 300);

    const double ys = 1.0 / std::tan(0.48332196 / 2), q = 1000.0 / 999.0;
    struct Case {
        D3DXVECTOR3 world;
        double x, y, z;  // expected after the divide by w
    } cases[] = {
        {{0, 0, -299}, 0, 0, 0},                                        // on the near plane
        {{0, 0, 700}, 0, 0, 1},                                         // on the far plane
        {{0, 0, 0}, 0, 0, q * 299.0 / 300.0},                           // the origin
        {{100, -50, 0}, 100 * ys / aspect / 300, -50 * ys / 300, q * 299.0 / 300.0},
    };
    for (const Case& c : cases) {
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &c.world, &viewProjection);
        EXPECT_NEAR(clip.w, c.world.z + 300, 1e-3);  // w is the view depth
        EXPECT_NEAR(clip.x / clip.w, c.x, 1e-5);
        EXPECT_NEAR(clip.y / clip.w, c.y, 1e-5);
        EXPECT_NEAR(clip.z / clip.w, c.z, 1e-5);
    }
}

TEST(D3dxMatrix, MultiplyAllowsTheOutputToBeAnInput) {
    D3DXMATRIX s, t, expected, m;
    D3DXMatrixScaling(&s, 0.85f, 0.85f, 0.85f);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    EXPECT_FLOAT_EQ(t._41, 1);
    EXPECT_FLOAT_EQ(t._42, 2);
    EXPECT_FLOAT_EQ(t._43, 3);
    D3DXMatrixMultiply(&expected, &s, &t);
    m = s;
    D3DXMatrixMultiply(&m, &m, &t);
    EXPECT_TRUE(m == expected);
    m = t;
    D3DXMatrixMultiply(&m, &s, &m);
    EXPECT_TRUE(m == expected);
    // Scale first, then translate.
    D3DXVECTOR3 p(1, 1, 1), v;
    ExpectNear(*D3DXVec3TransformCoord(&v, &p, &expected), 1.85f, 2.85f, 3.85f);
}

TEST(D3dxVector, TransformsAndNormalise) {
    D3DXMATRIX m(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 1, 5, 6, 7, 2);
    D3DXVECTOR3 v(1, 1, 1), out;
    D3DXVECTOR4 out4;
    D3DXVec3Transform(&out4, &v, &m);
    EXPECT_TRUE(out4 == D3DXVECTOR4(7, 9, 11, 3));
    ExpectNear(*D3DXVec3TransformCoord(&out, &v, &m), 7.0f / 3, 3, 11.0f / 3);
    ExpectNear(*D3DXVec3TransformNormal(&out, &v, &m), 2, 3, 4);  // no translation, not normalised

    D3DXVECTOR3 n(3, 0, 4);
    ExpectNear(*D3DXVec3Normalize(&n, &n), 0.6f, 0, 0.8f);
    D3DXVECTOR3 zero(0, 0, 0);
    ExpectNear(*D3DXVec3Normalize(&zero, &zero), 0, 0, 0);
}

}  // namespace
