#pragma once
// The uniform cubic B-spline basis in power form, times 6 (the vertex program divides by 6): the
// point of a segment at u is (1/6) (u^3, u^2, u, 1) x BSplineBasis x G, where the rows of G are the
// segment's four control points (x, y, z, 1).
#include "platform/d3dx9math.h"

inline constexpr float BSplineBasis[4][4] = {
    {-1.0f, 3.0f, -3.0f, 1.0f},  // u^3
    {3.0f, -6.0f, 3.0f, 0.0f},   // u^2
    {-3.0f, 0.0f, 3.0f, 0.0f},   // u
    {1.0f, 4.0f, 1.0f, 0.0f},    // 1
};

// BSplineBasis x G for the control points p0..p3, the sums in the order of D3DXMatrixMultiply;
// spelled out so that the basis folds into the products.
inline void BSplineSegmentMatrix(D3DXMATRIX& out, const D3DXVECTOR3& p0, const D3DXVECTOR3& p1,
                                 const D3DXVECTOR3& p2, const D3DXVECTOR3& p3) {
    for (int r = 0; r < 4; ++r) {
        const float* b = BSplineBasis[r];
        out.m[r][0] = b[0] * p0.x + b[1] * p1.x + b[2] * p2.x + b[3] * p3.x;
        out.m[r][1] = b[0] * p0.y + b[1] * p1.y + b[2] * p2.y + b[3] * p3.y;
        out.m[r][2] = b[0] * p0.z + b[1] * p1.z + b[2] * p2.z + b[3] * p3.z;
        out.m[r][3] = b[0] + b[1] + b[2] + b[3];
    }
}
